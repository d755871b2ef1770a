// MERGE as several SQLite statements. SQL Server decides every clause on the
// rows as they were before the statement: the target rows matched or left
// unmatched are written down first, with the clause that applies to each, in
// a table of the connection; the source rows to insert are those without a
// match before anything changed; deletes and updates then go by that table.

#include <algorithm>
#include <optional>

#include "db/translate/clone.h"
#include "db/translate/rewrite.h"
#include "db/translate/tokenizer.h"
#include "db/translate/translate.h"
#include "db/translate/writer.h"

namespace db::translate {

using namespace ast;

namespace {

// The target rows to change: rowid r, and k the clause (from 1) that applies.
// Its key refuses a target row that two source rows match, which SQL Server
// refuses too; the name says so in SQLite's message.
const char *const kRows = "#merge_target_row_matched_twice";

using When = MergeClause::When;
using Action = MergeClause::Action;

ExprPtr number(size_t n, Pos pos) { return make(Literal{Literal::Kind::Number, std::to_string(n)}, pos); }

ExprPtr column(std::vector<std::string> parts, Pos pos) {
  QualifiedName name;
  for (std::string &p : parts) name.push_back(Name{std::move(p), false});
  return make(Column{std::move(name)}, pos);
}

ExprPtr both(ExprPtr left, ExprPtr right) {
  if (!left) return right;
  if (!right) return left;
  const Pos pos = left->pos;
  return make(Binary{BinOp::And, std::move(left), std::move(right)}, pos);
}

SelectPtr queryOf(SelectCore core) {
  auto query = std::make_unique<Select>();
  query->pos = core.pos;
  query->cores.push_back(std::move(core));
  return query;
}

ExprPtr exists(std::vector<TableRefPtr> from, ExprPtr where, Pos pos) {
  SelectCore core;
  core.pos = pos;
  core.items.push_back({number(1, pos), std::nullopt});
  core.from = std::move(from);
  core.where = std::move(where);
  return make(Exists{queryOf(std::move(core))}, pos);
}

class MergeSteps {
 public:
  MergeSteps(Merge &merge, const DialectInfo &dialect, const Context &context)
      : m_(merge), dialect_(dialect), context_(context), pos_(merge.pos),
        target_(merge.alias ? merge.alias->text : merge.target.back().text) {}

  Translation translate() {
    check();
    Translation t;
    t.countsRows = true;
    t.statements.push_back(std::string("CREATE TEMP TABLE ") + SqlWriter::quoted(kRows) +
                           " (r INTEGER PRIMARY KEY, k INTEGER)");
    for (When when : {When::Matched, When::NotMatchedBySource}) {
      if (std::optional<Statement> note = noteRows(when)) add(t, std::move(*note));
    }
    t.countedFrom = t.statements.size();
    for (size_t k = 0; k < m_.clauses.size(); ++k) {
      if (m_.clauses[k].action == Action::Insert) add(t, insert(m_.clauses[k]));
    }
    if (std::any_of(m_.clauses.begin(), m_.clauses.end(), [](const MergeClause &c) { return c.action == Action::Delete; })) {
      add(t, deletes());
    }
    for (size_t k = 0; k < m_.clauses.size(); ++k) {
      if (m_.clauses[k].action == Action::Update) add(t, update(k));
    }
    t.statements.push_back(std::string("DROP TABLE ") + SqlWriter::quoted(kRows));
    return t;
  }

 private:
  // SQL Server's rules for the clauses.
  void check() const {
    size_t matched = 0, notMatched = 0, bySource = 0;
    for (const MergeClause &c : m_.clauses) {
      size_t &count = c.when == When::Matched ? matched : c.when == When::NotMatched ? notMatched : bySource;
      ++count;
      if (count == 2 && sameActionTwice(c)) {
        fail("An action of type '" + std::string(c.action == Action::Update ? "UPDATE" : "DELETE") +
                 "' cannot appear more than once in a 'WHEN MATCHED' clause of a MERGE statement.",
             c.pos);
      }
    }
    if (matched > 2 || bySource > 2 || notMatched > 1) fail("too many WHEN clauses of one kind in MERGE", pos_);
  }

  bool sameActionTwice(const MergeClause &second) const {
    for (const MergeClause &c : m_.clauses) {
      if (&c != &second && c.when == second.when && c.action == second.action) return true;
    }
    return false;
  }

  void add(Translation &t, Statement statement) const {
    rewriteAll(statement, dialect_, context_.catalog, context_.database);
    for (std::string &s : writeStatement(statement, dialect_).statements) t.statements.push_back(std::move(s));
  }

  TableRefPtr target() const {
    return std::make_unique<TableRef>(TableRef{NamedTable{m_.target, Name{target_, true}}, pos_});
  }

  TableRefPtr rows(std::optional<Name> alias = std::nullopt) const {
    return std::make_unique<TableRef>(TableRef{NamedTable{{Name{kRows, true}}, std::move(alias)}, pos_});
  }

  // CASE WHEN c1 THEN 1 WHEN c2 THEN 2 END over the clauses of one kind: the
  // first whose condition holds.
  ExprPtr clauseOf(When when) const {
    Case choice;
    for (size_t k = 0; k < m_.clauses.size(); ++k) {
      const MergeClause &c = m_.clauses[k];
      if (c.when != when) continue;
      choice.whens.emplace_back(c.condition ? clone(c.condition) : number(1, pos_), number(k + 1, pos_));
    }
    if (choice.whens.empty()) return nullptr;
    return make(std::move(choice), pos_);
  }

  // INSERT INTO #t_merge_rows (r, k) SELECT target.rowid, <clause> FROM target
  // [JOIN source ON ..] WHERE <clause> IS NOT NULL [AND no source row matches].
  // A target row two source rows match is a second row of one key, refused.
  std::optional<Statement> noteRows(When when) const {
    ExprPtr clause = clauseOf(when);
    if (!clause) return std::nullopt;
    SelectCore core;
    core.pos = pos_;
    core.items.push_back({column({target_, "rowid"}, pos_), std::nullopt});
    core.items.push_back({clone(clause), std::nullopt});
    ExprPtr where = make(IsNull{std::move(clause), true}, pos_);
    if (when == When::Matched) {
      core.from.push_back(std::make_unique<TableRef>(TableRef{Join{JoinKind::Inner, target(), clone(m_.source), clone(m_.on)}, pos_}));
    } else {
      core.from.push_back(target());
      std::vector<TableRefPtr> source;
      source.push_back(clone(m_.source));
      where = both(std::move(where), make(Unary{Unary::Op::Not, exists(std::move(source), clone(m_.on), pos_)}, pos_));
    }
    core.where = std::move(where);
    Insert note;
    note.table = {Name{kRows, true}};
    note.columns = {Name{"r", false}, Name{"k", false}};
    note.query = queryOf(std::move(core));
    return Statement{std::move(note), pos_};
  }

  // INSERT INTO target (..) SELECT values FROM source WHERE no target row matches [AND condition]
  Statement insert(const MergeClause &c) const {
    SelectCore core;
    core.pos = c.pos;
    for (const ExprPtr &v : c.values) core.items.push_back({clone(v), std::nullopt});
    core.from.push_back(clone(m_.source));
    std::vector<TableRefPtr> matching;
    matching.push_back(target());
    core.where = both(make(Unary{Unary::Op::Not, exists(std::move(matching), clone(m_.on), c.pos)}, c.pos),
                      clone(c.condition));
    Insert insert;
    insert.table = m_.target;
    insert.columns = c.columns;
    insert.query = queryOf(std::move(core));
    return {std::move(insert), c.pos};
  }

  // The rowids noted for the clauses of one action.
  ExprPtr notedFor(Action action, std::optional<size_t> only = std::nullopt) const {
    SelectCore core;
    core.pos = pos_;
    core.items.push_back({column({"r"}, pos_), std::nullopt});
    core.from.push_back(rows());
    In clauses{column({"k"}, pos_), {}, nullptr, false};
    for (size_t k = 0; k < m_.clauses.size(); ++k) {
      if (m_.clauses[k].action == action && (!only || *only == k)) clauses.list.push_back(number(k + 1, pos_));
    }
    core.where = make(std::move(clauses), pos_);
    return make(In{column({target_, "rowid"}, pos_), {}, queryOf(std::move(core)), false}, pos_);
  }

  Statement deletes() const {
    Delete d;
    d.target = m_.target;
    d.alias = Name{target_, true};
    d.where = notedFor(Action::Delete);
    return {std::move(d), pos_};
  }

  // A matched row's update reads the source row that matched it.
  Statement update(size_t k) const {
    const MergeClause &c = m_.clauses[k];
    Update u;
    u.target = m_.target;
    u.alias = Name{target_, true};
    for (const Assignment &a : c.sets) u.sets.push_back({a.column, clone(a.value)});
    u.where = notedFor(Action::Update, k);
    if (c.when == When::Matched) {
      u.from.push_back(clone(m_.source));
      u.where = both(std::move(u.where), clone(m_.on));
    }
    return {std::move(u), c.pos};
  }

  Merge &m_;
  const DialectInfo &dialect_;
  const Context &context_;
  Pos pos_;
  std::string target_;  // the alias the target goes by
};

}  // namespace

Translation translateMerge(Merge merge, const DialectInfo &dialect, const Context &context) {
  return MergeSteps(merge, dialect, context).translate();
}

}  // namespace db::translate
