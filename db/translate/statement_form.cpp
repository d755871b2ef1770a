#include "db/translate/statement_form.h"

#include "db/translate/dialect.h"
#include "db/translate/parser.h"
#include "db/translate/rewrite.h"
#include "db/translate/tokenizer.h"
#include "db/translate/writer.h"

namespace db::translate {
namespace {

// More forms, and more templates, than one audit day has; past this the cache
// starts afresh. Forms translated every time count too: their keys may hold
// values (a Jet date, a number written in another way), and a connection that
// lives for months must not keep one for each.
constexpr size_t kMaxKept = 2000;

// The fewest parameters a statement may have in SQLite's builds (the Debian
// one takes 250,000): a statement with more literals keeps them written in.
constexpr size_t kMaxBound = 999;

// Integers share their form whatever their value, and so do decimals of one
// scale (a decimal's scale is part of its type, which shows in its text); any
// other number keeps its text in the form.
std::string numberClass(std::string_view text) {
  switch (numberForm(text)) {
    case NumberForm::Integer: return "i";
    case NumberForm::Decimal: return "d" + std::to_string(text.size() - text.find('.') - 1);
    case NumberForm::Other: break;
  }
  return "n" + std::string(text);
}

// Each piece goes in with its length, so that no two texts share a key.
void append(std::string &key, std::string_view piece) {
  key += std::to_string(piece.size());
  key += ':';
  key += piece;
}

// The key starts with a mark of the dialect: the same text may mean another thing in each.
void readForm(std::string_view sql, const DialectInfo &dialect, char dialectMark, std::vector<TokenSpan> &spans,
              StatementText &form) {
  form.key.clear();
  form.literals.clear();
  form.hasParameters = false;
  form.key += dialectMark;
  // Read without positions or copies: every statement the connection runs comes this way.
  scanTokens(sql, dialect, spans);
  for (const TokenSpan &t : spans) {
    form.key += static_cast<char>('a' + static_cast<int>(t.kind));
    switch (t.kind) {
      case TokenKind::String:
        form.key += t.national ? 'N' : 's';
        form.literals.push_back({t.kind, t.value()});
        break;
      case TokenKind::Number:
        append(form.key, numberClass(t.text));
        form.literals.push_back({t.kind, std::string(t.text)});
        break;
      case TokenKind::DateLiteral:  // its value is kept
        append(form.key, t.text);
        form.literals.push_back({t.kind, std::string(t.text)});
        break;
      case TokenKind::Parameter:
        form.hasParameters = true;
        append(form.key, t.text);
        break;
      default:  // words, names and symbols; a name's doubled quotes as written
        append(form.key, t.text);
    }
  }
}

// The literals not bound, as a key.
std::string unboundKey(const StatementText &form, const std::vector<bool> &bound) {
  std::string key;
  for (size_t i = 0; i < form.literals.size(); ++i) {
    if (!bound[i]) append(key, form.literals[i].text);
  }
  return key;
}

struct Written {
  std::shared_ptr<const Translation> translation;
  std::vector<bool> bound;
  bool withParameters = false;
};

Written translateWithParameters(std::string_view sql, const DialectInfo &info, const Context &context,
                                const StatementText &form) {
  if (std::optional<ast::Merge> merge = parseMerge(sql, info)) {
    return {std::make_shared<const Translation>(translateMerge(std::move(*merge), info, context)), {}, false};
  }
  ast::Statement statement = parseStatement(sql, info);
  rewriteAll(statement, info, context.catalog, context.database);
  if (context.nameComputedColumns) nameComputedColumns(statement, info);
  LiteralParameters parameters{std::vector<bool>(form.literals.size()), std::vector<std::string>(form.literals.size())};
  if (!form.hasParameters && form.literals.size() <= kMaxBound) {
    if (auto written = writeWithParameters(statement, info, parameters)) {
      // A literal the translation changed on its way through is not the
      // statement's own value: such a statement is not shared.
      bool faithful = true;
      for (size_t i = 0; i < form.literals.size(); ++i) {
        faithful = faithful && (!parameters.bound[i] || parameters.values[i] == form.literals[i].text);
      }
      if (faithful) return {std::make_shared<const Translation>(std::move(*written)), parameters.bound, true};
    }
  }
  return {std::make_shared<const Translation>(writeStatement(statement, info)), {}, false};
}

// Takes the texts of the bound literals out of the form: the statement's last use of them.
std::vector<BoundLiteral> bindings(StatementText &form, const std::vector<bool> &bound) {
  std::vector<BoundLiteral> list;
  list.reserve(form.literals.size());
  for (size_t i = 0; i < form.literals.size(); ++i) {
    if (bound[i]) {
      list.push_back({static_cast<int>(i), form.literals[i].kind == TokenKind::String, std::move(form.literals[i].text)});
    }
  }
  return list;
}

}  // namespace

void FormCache::clear() {
  forms_.clear();
  templates_ = 0;
}

FormTranslation FormCache::translate(std::string_view sql, Dialect dialect, const Context &context) {
  const DialectInfo &info = dialectInfo(dialect);
  StatementText &text = text_;
  readForm(sql, info, dialect == Dialect::Jet ? 'j' : 't', spans_, text);
  const std::string &key = text.key;
  auto single = [&](const Written &written) -> FormTranslation {
    return {written.translation, written.withParameters ? bindings(text, written.bound) : std::vector<BoundLiteral>{},
            false};
  };

  auto found = forms_.find(key);
  if (found != forms_.end()) {
    Form &form = found->second;
    if (form.refused) return single(translateWithParameters(sql, info, context, text));
    auto kept = form.templates.find(unboundKey(text, form.bound));
    if (kept != form.templates.end()) {
      if (!kept->second.checked) {
        Written again = translateWithParameters(sql, info, context, text);
        if (!again.withParameters || again.bound != form.bound ||
            again.translation->statements != kept->second.translation->statements ||
            again.translation->returnsRows != kept->second.translation->returnsRows) {
          templates_ -= form.templates.size();
          form.templates.clear();
          form.refused = true;
          return single(again);
        }
        kept->second.checked = true;
      }
      return {kept->second.translation, bindings(text, form.bound), true};
    }
  }

  Written written = translateWithParameters(sql, info, context, text);
  if (templates_ >= kMaxKept || forms_.size() >= kMaxKept) clear();
  Form &form = forms_[key];
  if (!written.withParameters || (!form.templates.empty() && written.bound != form.bound)) {
    templates_ -= form.templates.size();
    form.templates.clear();
    form.refused = true;
    return single(written);
  }
  form.bound = written.bound;
  form.templates[unboundKey(text, written.bound)] = {written.translation, false};
  ++templates_;
  return {written.translation, bindings(text, written.bound), true};
}

}  // namespace db::translate
