/*
 * Answers, for the translator's passes, which table a name in a query stands for and where a
 * column belongs. A Resolver turns a table name into a Source, looking through the common tables
 * in reach before the catalog. A Scope holds the Sources of one query and links to the query
 * around it, and find walks that chain outward. Table names and aliases are kept in lower case,
 * and column names are matched with an ASCII-only case fold.
 */
#include "db/translate/scope.h"

#include "db/translate/tokenizer.h"

namespace db::translate {

using namespace ast;

namespace {

// Case is folded for A-Z only, so any other byte, UTF-8 letters included, must match exactly;
// "Name" equals "NAME".
bool sameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// The part just before the column's name, in lower case: "t" for "dbo.t.c", empty for a bare "c".
std::string qualifierOf(const Column &c) {
  return c.parts.size() >= 2 ? lower(c.parts[c.parts.size() - 2].text) : std::string();
}

}  // namespace

// A source with an alias answers only to the alias, so "FROM orders o" is not reached by
// "orders.x".
bool Source::answersTo(std::string_view qualifier) const { return (alias.empty() ? table : alias) == qualifier; }

const Catalog::Column *Source::column(std::string_view name) const {
  for (const Catalog::Column &c : columns()) {
    if (sameText(c.name, name)) return &c;
  }
  return nullptr;
}

const Catalog::Column *Scope::find(const Column &c) const {
  const std::string qualifier = qualifierOf(c);
  // Within a scope, sources are tried in FROM order and the first that lists the name wins; outer
  // scopes are tried only when none does. A qualifier no source answers to yields nullptr.
  for (const Scope *s = this; s; s = s->outer) {
    for (const Source &source : s->sources) {
      if (!qualifier.empty() && !source.answersTo(qualifier)) continue;
      if (const Catalog::Column *found = source.column(c.parts.back().text)) return found;
    }
  }
  return nullptr;
}

// Unlike find, a qualified column counts as held when its qualifier names a source here, whether
// or not that source lists the column. A bare column counts only when some source lists it, and
// outer scopes are not looked at.
bool Scope::holds(const Column &c) const {
  const std::string qualifier = qualifierOf(c);
  for (const Source &source : sources) {
    if (qualifier.empty() ? source.column(c.parts.back().text) != nullptr : source.answersTo(qualifier)) return true;
  }
  return false;
}

// An empty scope is known.
bool Scope::known() const {
  for (const Source &source : sources) {
    if (!source.known) return false;
  }
  return true;
}

std::string itemName(const SelectItem &item) {
  if (item.alias) return item.alias->text;
  if (const auto *c = std::get_if<Column>(&item.expr->node)) return c->parts.back().text;
  return {};
}

std::optional<std::vector<std::string>> resultNames(const Select &query, const std::vector<Name> &renamed) {
  std::vector<std::string> names;
  // Renamed columns ("WITH t(a, b) AS ...") are taken as given, with no check of their count
  // against the select list; otherwise only the first core's items name the result.
  if (!renamed.empty()) {
    for (const Name &n : renamed) names.push_back(n.text);
    return names;
  }
  for (const SelectItem &item : query.cores.front().items) {
    std::string n = itemName(item);
    if (n.empty() || std::holds_alternative<Star>(item.expr->node)) return std::nullopt;
    names.push_back(std::move(n));
  }
  return names;
}

Resolver::Resolver(const Catalog *catalog, const std::vector<const CommonTable *> &inReach) : catalog_(catalog) {
  for (const CommonTable *t : inReach) {
    std::optional<std::vector<Catalog::Column>> columns;
    if (const auto names = resultNames(*t->query, t->columns)) {
      columns.emplace();
      // Only the names are known here, so each column gets a default SqlType.
      for (const std::string &n : *names) columns->push_back({n, SqlType{}});
    }
    addCommon(t->name.text, std::move(columns));
  }
}

Source Resolver::named(const QualifiedName &name, const std::optional<Name> &alias) const {
  Source s;
  std::vector<const Name *> parts;
  for (const Name &p : name) {
    if (!p.text.empty()) parts.push_back(&p);
  }
  // A name whose parts are all empty gives a source that is not known.
  if (parts.empty()) return s;
  s.table = lower(parts.back()->text);
  if (alias) s.alias = lower(alias->text);
  // Only an unqualified name can be a common table; searching from the back makes the last one
  // added win, hiding earlier ones and any stored table of that name.
  if (parts.size() == 1) {
    for (auto it = common_.rbegin(); it != common_.rend(); ++it) {
      if (it->name != s.table) continue;
      s.known = it->columns.has_value();
      if (s.known) s.derived = *it->columns;
      return s;
    }
  }
  // The database is the part before the table unless that part is dbo, in which case it is the
  // part before dbo: "sales.dbo.t" and "sales.t" give "sales", while "dbo.t" and "t" give an empty
  // one.
  std::string database;
  if (parts.size() >= 2 && lower(parts[parts.size() - 2]->text) != "dbo") database = parts[parts.size() - 2]->text;
  if (parts.size() >= 3 && lower(parts[parts.size() - 2]->text) == "dbo") database = parts[parts.size() - 3]->text;
  if (catalog_) s.stored = catalog_->columns(database, parts.back()->text);
  s.known = s.stored != nullptr;
  return s;
}

size_t Resolver::addCommon(std::string_view name, std::optional<std::vector<Catalog::Column>> columns) {
  common_.push_back({lower(name), std::move(columns)});
  // The index stays valid until dropCommonAfter truncates below it.
  return common_.size() - 1;
}

void Resolver::setColumns(size_t common, std::vector<Catalog::Column> columns) {
  common_[common].columns = std::move(columns);
}

}  // namespace db::translate
