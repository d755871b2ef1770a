#include "db/translate/batch.h"

#include "db/translate/parser.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace db::translate {

// The parser's cursor, to parse a batch's statements one after another.
struct ParserAccess {
  static size_t &position(Parser &parser) { return parser.pos_; }
  static void expression(Parser &parser) { parser.expr(); }
  static ast::Name name(Parser &parser) { return parser.name("database name"); }
  static ast::TypeName typeName(Parser &parser) { return parser.typeName(); }
};

namespace {

// Byte offsets of token positions (line, column in characters).
class Offsets {
 public:
  explicit Offsets(std::string_view text) : text_(text) {
    lineStarts_.push_back(0);
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') lineStarts_.push_back(i + 1);
    }
  }
  std::string_view text() const { return text_; }
  size_t of(const Token &token) const {
    if (token.kind == TokenKind::End) return text_.size();
    size_t at = lineStarts_[static_cast<size_t>(token.pos.line - 1)];
    for (int column = 1; column < token.pos.column; ++at) {
      if (at + 1 >= text_.size() || (static_cast<unsigned char>(text_[at + 1]) & 0xC0) != 0x80) ++column;
    }
    return at;
  }

 private:
  std::string_view text_;
  std::vector<size_t> lineStarts_;
};

// The transaction statement at tokens[i], and the index after it; i when there is none.
size_t transactionStatement(const std::vector<Token> &tokens, size_t i, const DialectInfo &dialect,
                            BatchStatement::Kind &kind) {
  const Token &first = tokens[i];
  auto at = [&](size_t k) -> const Token & { return tokens[std::min(k, tokens.size() - 1)]; };
  size_t next = i + 1;
  if (first.isWord("begin")) {
    if (!at(next).isWord("tran") && !at(next).isWord("transaction")) return i;
    kind = BatchStatement::Kind::BeginTransaction;
  } else if (first.isWord("commit") || first.isWord("rollback")) {
    kind = first.isWord("commit") ? BatchStatement::Kind::Commit : BatchStatement::Kind::Rollback;
    if (at(next).isWord("work")) return next + 1;
    if (!at(next).isWord("tran") && !at(next).isWord("transaction")) return next;
  } else {
    return i;
  }
  ++next;  // TRAN or TRANSACTION, then perhaps the transaction's name
  const Token &name = at(next);
  const bool named = name.kind == TokenKind::QuotedName ||
                     (name.kind == TokenKind::Word && !dialect.reserved.count(lower(name.text)) && !beginsStatement(name));
  return named ? next + 1 : next;
}

// The text of [begin, end) with the blanks at its end left out.
std::string textOf(const Offsets &offsets, size_t begin, size_t end) {
  std::string text(offsets.text().substr(begin, end - begin));
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

bool isVariable(const Token &t) { return t.kind == TokenKind::Word && t.text.size() > 1 && t.text[0] == '@' && t.text[1] != '@'; }

// Reads the statements of a batch, and of the blocks, loops and branches in it.
class BatchReader {
 public:
  BatchReader(std::string_view batch, Dialect dialect)
      : dialect_(dialect), info_(dialectInfo(dialect)), tokens_(tokenize(batch, info_)), parser_(tokens_, info_),
        offsets_(batch), position_(ParserAccess::position(parser_)) {}

  std::vector<BatchStatement> batch(const std::vector<std::string> &declared) {
    size_t begin = 0;
    std::vector<BatchStatement> statements = sequence(begin, false);
    if (dialect_ == Dialect::TSql) checkDeclarations(declared);
    return statements;
  }

 private:
  const Token &at(size_t ahead = 0) const { return tokens_[std::min(position_ + ahead, tokens_.size() - 1)]; }
  size_t offset() const { return offsets_.of(at()); }

  // As SQL Server compiles a batch: a variable is declared once, in the text
  // before any use of it, whatever the blocks and branches.
  void checkDeclarations(const std::vector<std::string> &given) const {
    std::set<std::string> declared;
    for (const std::string &name : given) declared.insert(lower(name));
    static const std::set<std::string> kSystemValues = {"@@rowcount", "@@trancount", "@@identity"};
    for (size_t k = 0; k < tokens_.size(); ++k) {
      const Token &t = tokens_[k];
      if (t.kind == TokenKind::Word && t.text.rfind("@@", 0) == 0 && !kSystemValues.count(lower(t.text))) {
        fail(t.text + " is not supported", t.pos);
      }
      if (!isVariable(t) || notVariables_.count(k)) continue;
      const std::string name = lower(t.text);
      if (declarations_.count(k)) {
        if (!declared.insert(name).second) {
          fail("The variable name '" + t.text +
                   "' has already been declared. Variable names must be unique within a query batch or stored procedure.",
               t.pos);
        }
      } else if (!declared.count(name)) {
        fail("Must declare the scalar variable \"" + t.text + "\".", t.pos);
      }
    }
  }

  // The statements up to the end of the text, or to the END of a block.
  std::vector<BatchStatement> sequence(size_t &begin, bool inBlock) {
    std::vector<BatchStatement> statements;
    bool ended = true;  // the statement before ended with ";", or there was none
    while (at().kind != TokenKind::End && !(inBlock && at().isWord("end"))) {
      if (at().isSymbol(";")) {
        begin = offset() + 1;
        ended = true;
        ++position_;
        continue;
      }
      if (at().isWord("with") && !ended) {
        fail("Incorrect syntax near the keyword 'with'. If this statement is a common table expression, the previous "
             "statement must be terminated with a semicolon.",
             at().pos);
      }
      statements.push_back(statement(begin));
      begin = statements.back().end;
      ended = false;
    }
    return statements;
  }

  // One statement, however many it holds.
  BatchStatement statement(size_t begin) {
    BatchStatement s;
    s.begin = begin;
    s.line = at().pos.line;
    const size_t after = transactionStatement(tokens_, position_, info_, s.kind);
    if (after != position_) {
      position_ = after;
    } else if (dialect_ != Dialect::TSql || !tsqlStatement(s)) {
      if (parser_.atMerge()) {
        parser_.merge();
        if (!at().isSymbol(";")) fail("A MERGE statement must be terminated by a semi-colon (;).", at().pos);
      } else {
        parser_.statement();
      }
    }
    s.end = offset();
    return s;
  }

  // A statement of T-SQL batches at the cursor, read into `s`; false, the
  // cursor left, for a statement the translator parses.
  bool tsqlStatement(BatchStatement &s) {
    const Token &first = at();
    refuseUnrun(first);
    if (first.isWord("set") && at(1).isWord("nocount") && (at(2).isWord("on") || at(2).isWord("off"))) {
      s.kind = at(2).isWord("on") ? BatchStatement::Kind::NoCountOn : BatchStatement::Kind::NoCountOff;
      position_ += 3;
    } else if (first.isWord("print")) {
      s.kind = BatchStatement::Kind::Print;
      ++position_;
      s.operand = expression();
    } else if (first.isWord("use")) {
      s.kind = BatchStatement::Kind::Use;
      ++position_;
      s.operand = ParserAccess::name(parser_).text;
    } else if (first.isWord("declare")) {
      declare(s);
    } else if (first.isWord("set") && isVariable(at(1))) {
      assign(s);
    } else if (first.isWord("set") && !at(1).isWord("identity_insert")) {
      setOption(s);
    } else if (first.isWord("select") && assignsVariables()) {
      selectAssign(s);
    } else if (first.isWord("if") || first.isWord("while")) {
      s.kind = first.isWord("if") ? BatchStatement::Kind::If : BatchStatement::Kind::While;
      ++position_;
      s.operand = expression();
      s.body.push_back(statement(offset()));
      if (s.kind == BatchStatement::Kind::If && at().isSymbol(";") && at(1).isWord("else")) ++position_;
      if (s.kind == BatchStatement::Kind::If && at().isWord("else")) {
        ++position_;
        s.otherwise.push_back(statement(offset()));
      }
    } else if (first.isWord("begin") && at(1).isWord("try")) {
      tryCatch(s);
    } else if (first.isWord("begin")) {
      s.kind = BatchStatement::Kind::Block;
      ++position_;
      size_t begin = offset();
      s.body = sequence(begin, true);
      if (!at().isWord("end")) fail("BEGIN without its END", first.pos);
      ++position_;
    } else if (first.isWord("break") || first.isWord("continue") || first.isWord("return")) {
      s.kind = first.isWord("break")      ? BatchStatement::Kind::Break
               : first.isWord("continue") ? BatchStatement::Kind::Continue
                                          : BatchStatement::Kind::Return;
      ++position_;
    } else if ((first.isWord("exec") || first.isWord("execute")) && (at(1).isSymbol("(") || at(1).isWord("sp_executesql"))) {
      execute(s);
    } else {
      return false;
    }
    return true;
  }

  // Constructs of batches the engine does not run, refused by name before
  // the translator meets them.
  void refuseUnrun(const Token &first) const {
    static const char *const kRefused[][2] = {
        {"goto", "GOTO"},           {"raiserror", "RAISERROR"}, {"throw", "THROW"},
        {"waitfor", "WAITFOR"},     {"open", "cursors (OPEN)"}, {"fetch", "cursors (FETCH)"},
        {"close", "cursors (CLOSE)"}, {"deallocate", "cursors (DEALLOCATE)"}, {"save", "SAVE TRANSACTION"}};
    for (const auto &[word, construct] : kRefused) {
      if (first.isWord(word)) fail(std::string(construct) + " is not supported in a batch", first.pos);
    }
    if (first.isWord("begin") && at(1).isWord("catch")) fail("BEGIN CATCH without its BEGIN TRY ... END TRY", first.pos);
    if (first.isWord("begin") && at(1).isWord("distributed")) fail("BEGIN DISTRIBUTED TRANSACTION is not supported", first.pos);
  }

  // BEGIN TRY ... END TRY BEGIN CATCH ... END CATCH
  void tryCatch(BatchStatement &s) {
    s.kind = BatchStatement::Kind::TryCatch;
    const Token &first = at();
    position_ += 2;
    size_t begin = offset();
    s.body = sequence(begin, true);
    if (!at().isWord("end") || !at(1).isWord("try")) fail("BEGIN TRY without its END TRY", first.pos);
    position_ += 2;
    if (at().isSymbol(";")) ++position_;
    if (!at().isWord("begin") || !at(1).isWord("catch")) fail("END TRY without its BEGIN CATCH", at().pos);
    const Token &catchStart = at();
    position_ += 2;
    begin = offset();
    s.otherwise = sequence(begin, true);
    if (!at().isWord("end") || !at(1).isWord("catch")) fail("BEGIN CATCH without its END CATCH", catchStart.pos);
    position_ += 2;
  }

  // The expression at the cursor, as written.
  std::string expression() {
    const size_t begin = offset();
    ParserAccess::expression(parser_);
    return textOf(offsets_, begin, endOfToken(position_ - 1));
  }

  // Where the token ends: a comment after it is no part of the text taken.
  size_t endOfToken(size_t k) const { return tokens_[k].end; }

  // DECLARE @a type [= value] [, @b type [= value]]...
  void declare(BatchStatement &s) {
    s.kind = BatchStatement::Kind::Declare;
    ++position_;
    do {
      const Token &name = at();
      if (!isVariable(name)) fail("DECLARE of " + name.text + " (only scalar variables are supported)", name.pos);
      declarations_.insert(position_);
      ++position_;
      if (at().isWord("as")) ++position_;
      if (at().isWord("table")) {
        tableVariable(s, name);
        continue;
      }
      if (at().isWord("cursor")) fail("cursors are not supported", at().pos);
      ast::TypeName type = ParserAccess::typeName(parser_);
      // As SQL Server declares them: a text or binary type without a length holds one character.
      static const char *const kSized[] = {"char", "varchar", "nchar", "nvarchar", "binary", "varbinary"};
      if (type.args.empty() && std::any_of(std::begin(kSized), std::end(kSized), [&](const char *t) { return lower(type.name) == t; })) {
        type.args.push_back("1");
      }
      BatchStatement::Variable variable{name.text, {type.name, type.args}, {}};
      if (at().isSymbol("=")) {
        ++position_;
        variable.value = expression();
      }
      s.variables.push_back(std::move(variable));
    } while (at().isSymbol(",") && (++position_, true));
  }

  // SET of an option. The engine always reads committed rows, at least as
  // strictly as any isolation level asks, and compares and adds as SQL Server
  // does with the ANSI options ON; any other setting it cannot honour.
  void setOption(BatchStatement &s) {
    static const char *const kAlwaysOn[] = {"ansi_nulls",  "quoted_identifier",       "ansi_warnings", "arithabort",
                                            "ansi_padding", "concat_null_yields_null", "ansi_null_dflt_on"};
    const Token &option = at(1);
    if (option.isWord("transaction") && at(2).isWord("isolation") && at(3).isWord("level")) {
      position_ += 4;
      static const char *const kLevels[][2] = {{"read", "uncommitted"}, {"read", "committed"}, {"repeatable", "read"},
                                               {"serializable", nullptr}, {"snapshot", nullptr}};
      for (const auto &[word, second] : kLevels) {
        if (at().isWord(word) && (!second || at(1).isWord(second))) {
          position_ += second ? 2 : 1;
          s.kind = BatchStatement::Kind::SetOption;
          return;
        }
      }
      fail("expected an isolation level", at().pos);
    }
    const bool alwaysOn = std::any_of(std::begin(kAlwaysOn), std::end(kAlwaysOn), [&](const char *o) { return option.isWord(o); });
    if (alwaysOn && at(2).isWord("on")) {
      position_ += 3;
      s.kind = BatchStatement::Kind::SetOption;
      return;
    }
    fail("SET " + option.text + (at(2).kind == TokenKind::End ? "" : " " + at(2).text) + " is not supported in a batch",
         option.pos);
  }

  // DECLARE @t TABLE (columns): a variable of type "table", its value the
  // text of the columns' definitions.
  void tableVariable(BatchStatement &s, const Token &name) {
    ++position_;
    if (!at().isSymbol("(")) fail("expected the columns of table variable " + name.text, at().pos);
    const size_t begin = offset();
    int depth = 0;
    do {
      if (at().kind == TokenKind::End) fail("the columns of table variable " + name.text + " do not end", name.pos);
      if (at().isSymbol("(")) ++depth;
      if (at().isSymbol(")")) --depth;
      ++position_;
    } while (depth > 0);
    s.variables.push_back({name.text, {"table", {}}, textOf(offsets_, begin, endOfToken(position_ - 1))});
  }

  // SET @v = value, or SET @v += value and the other compound assignments.
  void assign(BatchStatement &s) {
    s.kind = BatchStatement::Kind::Assign;
    const Token &name = at(1);
    position_ += 2;
    std::string compound;
    if (at().kind == TokenKind::Symbol && std::string_view("+-*/%&|^").find(at().text) != std::string_view::npos &&
        at().text.size() == 1 && at(1).isSymbol("=")) {
      compound = at().text;
      ++position_;
    }
    if (!at().isSymbol("=")) fail("expected '=' after SET " + name.text, at().pos);
    ++position_;
    const std::string value = expression();
    s.variables.push_back({name.text, {}, compound.empty() ? value : name.text + " " + compound + " (" + value + ")"});
  }

  // After SELECT [ALL | DISTINCT] [TOP ...], an assignment "@v =".
  bool assignsVariables() const {
    size_t k = position_ + 1;
    auto word = [&](size_t i, const char *w) { return tokens_[std::min(i, tokens_.size() - 1)].isWord(w); };
    if (word(k, "all") || word(k, "distinct")) ++k;
    if (word(k, "top")) {
      ++k;
      if (tokens_[k].isSymbol("(")) {
        for (int depth = 0; k < tokens_.size() - 1; ++k) {
          if (tokens_[k].isSymbol("(")) ++depth;
          if (tokens_[k].isSymbol(")") && --depth == 0) break;
        }
      }
      ++k;
      if (word(k, "percent")) ++k;
      if (word(k, "with") && word(k + 1, "ties")) k += 2;
    }
    return k + 1 < tokens_.size() && isVariable(tokens_[k]) && tokens_[k + 1].isSymbol("=");
  }

  // SELECT @a = x, @b = y FROM ...: the query with x and y as its items.
  void selectAssign(BatchStatement &s) {
    s.kind = BatchStatement::Kind::SelectAssign;
    const size_t first = position_;
    parser_.statement();
    const size_t last = position_;
    static const char *const kAfterItems[] = {"from", "into", "where", "group", "having", "order", "union",
                                              "except", "intersect", "option", "for"};
    int depth = 0;
    bool inItems = true;
    bool readsRows = false;
    size_t itemStart = first + 1;  // after SELECT and what stands before the first item
    while (!isVariable(tokens_[itemStart])) ++itemStart;
    s.operand = textOf(offsets_, offsets_.of(tokens_[first]), endOfToken(itemStart - 1));
    s.operand += ' ';
    std::vector<size_t> targets;
    auto endItem = [&](size_t k) {
      targets.push_back(itemStart);
      const size_t valueBegin = offsets_.of(tokens_[itemStart + 2]);
      if (!s.variables.empty()) s.operand += ", ";
      const std::string value = textOf(offsets_, valueBegin, endOfToken(k - 1));
      s.variables.push_back({tokens_[itemStart].text, {}, value, s.operand.size(), s.operand.size() + value.size()});
      s.operand += value;
    };
    for (size_t k = itemStart + 2; k < last; ++k) {
      const Token &t = tokens_[k];
      if (t.isSymbol("(")) ++depth;
      if (t.isSymbol(")")) --depth;
      if (depth != 0) continue;
      if (inItems && t.isSymbol(",")) {
        endItem(k);
        itemStart = k + 1;
        if (!isVariable(tokens_[itemStart]) || !tokens_[itemStart + 1].isSymbol("=")) {
          fail("A SELECT statement that assigns a value to a variable must not be combined with data-retrieval "
               "operations.",
               tokens_[itemStart].pos);
        }
        k = itemStart + 1;
        continue;
      }
      if (inItems && std::any_of(std::begin(kAfterItems), std::end(kAfterItems), [&](const char *w) { return t.isWord(w); })) {
        endItem(k);
        inItems = false;
        readsRows = t.isWord("from");
        s.operand += ' ';
        s.operand += textOf(offsets_, offsets_.of(t), endOfToken(last - 1));
        if (t.isWord("into")) fail("SELECT ... INTO with variable assignments", t.pos);
        break;
      }
    }
    if (inItems) endItem(last);
    // SQL Server assigns row by row, so such a value would gather over the
    // rows; the engine gives each variable the value of the last row alone.
    if (!readsRows) return;
    for (size_t k = first; k < last; ++k) {
      if (!isVariable(tokens_[k]) || std::find(targets.begin(), targets.end(), k) != targets.end()) continue;
      for (const size_t target : targets) {
        if (lower(tokens_[target].text) == lower(tokens_[k].text)) {
          fail("a SELECT that gathers " + tokens_[k].text + " over its rows (SELECT @v = @v + ... FROM) is not supported",
               tokens_[k].pos);
        }
      }
    }
  }

  // EXEC (expression), or EXEC sp_executesql statement [, definitions, arguments...]
  void execute(BatchStatement &s) {
    s.kind = BatchStatement::Kind::Execute;
    ++position_;
    if (at().isSymbol("(")) {
      ++position_;
      s.operand = expression();
      if (!at().isSymbol(")")) fail("expected ')' after the text EXEC runs", at().pos);
      ++position_;
      return;
    }
    ++position_;  // sp_executesql
    if (at().isWord("@stmt") && at(1).isSymbol("=")) position_ += 2;
    s.operand = expression();
    if (!at().isSymbol(",")) return;
    ++position_;
    if (at().isWord("@params") && at(1).isSymbol("=")) position_ += 2;
    s.parameters = expression();
    while (at().isSymbol(",")) {
      ++position_;
      BatchStatement::Variable argument;
      if (isVariable(at()) && at(1).isSymbol("=")) {
        argument.name = at().text;
        notVariables_.insert(position_);  // a parameter of the text run, not of this batch
        position_ += 2;
      }
      argument.value = expression();
      if (at().isWord("output") || at().isWord("out")) fail("OUTPUT arguments of sp_executesql are not supported", at().pos);
      s.variables.push_back(std::move(argument));
    }
  }

  Dialect dialect_;
  const DialectInfo &info_;
  std::vector<Token> tokens_;
  Parser parser_;
  Offsets offsets_;
  size_t &position_;
  std::set<size_t> declarations_;  // the tokens DECLARE names
  std::set<size_t> notVariables_;  // the tokens that name sp_executesql's parameters
};

}  // namespace

std::vector<BatchStatement> splitBatch(std::string_view batch, Dialect dialect, const std::vector<std::string> &declared) {
  return BatchReader(batch, dialect).batch(declared);
}

std::string variableParameter(std::string_view variable) {
  // Letters, digits and "_" stand for themselves; any other byte (the "@",
  // "#", "$" T-SQL allows, the bytes of a Chinese name) by its hex digits.
  static const char kHex[] = "0123456789abcdef";
  std::string name = "var_";
  for (const char c : lower(variable)) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) && byte < 0x80) {
      name += c;
    } else if (c == '_') {
      name += "__";
    } else {
      name += '_';
      name += kHex[byte >> 4];
      name += kHex[byte & 15];
    }
  }
  return name;
}

}  // namespace db::translate
