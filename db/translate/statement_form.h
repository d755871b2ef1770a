#pragma once

// Statements that differ only in their literals share one translation: the
// form is the text with each literal replaced by its class, and the SQLite
// text of a form has numbered parameters where the literals stood, so that it
// can be prepared once and run with each statement's literals bound.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/translate/tokenizer.h"
#include "db/translate/translate.h"

namespace db::translate {

// A literal bound to parameter ?N (N = index + 1): a text, or a number written
// as SQLite reads it (an integer, or a decimal it casts to REAL).
struct BoundLiteral {
  int index = 0;
  bool isText = false;
  std::string value;
};

struct FormTranslation {
  std::shared_ptr<const Translation> translation;
  std::vector<BoundLiteral> literals;  // empty when the statements carry their literals
  bool reusable = false;               // the SQLite text may be prepared once and kept
};

// A statement read as its form: the key, and the literals in their order.
struct StatementText {
  struct Literal {
    TokenKind kind;
    std::string text;
  };
  std::string key;
  std::vector<Literal> literals;
  bool hasParameters = false;
};

// Translations of the statements of one connection by form. A form whose
// translation depends on the value of a literal (a date part, a type length,
// a TOP count) keeps those literals in its key. A form is checked once more
// against a second statement of its kind before it is trusted; one whose
// translation differs is translated every time from then on.
class FormCache {
 public:
  // Throws TranslateError like translate().
  FormTranslation translate(std::string_view sql, Dialect dialect, const Context &context);
  // What the translations were made from has changed (the schema).
  void clear();
  // Forms and templates held.
  size_t size() const { return forms_.size() + templates_; }

 private:
  struct Template {
    std::shared_ptr<const Translation> translation;
    bool checked = false;  // met a second statement of its form
  };
  struct Form {
    bool refused = false;
    std::vector<bool> bound;  // the same for every template of the form
    std::map<std::string, Template> templates;  // by the values of the literals not bound
  };
  // Hashed: keys are long and share long beginnings ("insert into Rep_KF_FK(..."),
  // which a tree would compare again at every step of a look-up.
  std::unordered_map<std::string, Form> forms_;
  size_t templates_ = 0;
  // The statement being read, kept from one to the next with their room.
  std::vector<TokenSpan> spans_;
  StatementText text_;
};

}  // namespace db::translate
