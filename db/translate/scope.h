#pragma once

// What a table name in a query stands for and which columns it brings. Every
// pass that needs to know where a name belongs asks here, so that they agree:
// a common table expression hides a stored table of its name, a column is
// looked for in the innermost query first, and a qualifier names an alias
// where the table has one.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/translate/ast.h"
#include "db/translate/typing.h"

namespace db::translate {

// A table of a FROM list: a stored table (its columns held by the catalog) or
// a derived or common table (its columns held here).
struct Source {
  std::string table;  // lower case, last part of the name
  std::string alias;  // lower case; empty when none
  const std::vector<Catalog::Column> *stored = nullptr;
  std::vector<Catalog::Column> derived;
  bool known = false;  // its columns are known (a catalog's table, or a query's named items)

  const std::vector<Catalog::Column> &columns() const { return stored ? *stored : derived; }
  // Whether `qualifier` (lower case) names this table: its alias where it has one.
  bool answersTo(std::string_view qualifier) const;
  const Catalog::Column *column(std::string_view name) const;
};

// The tables one query reads, and the query around it for correlated names.
struct Scope {
  std::vector<Source> sources;
  const Scope *outer = nullptr;

  // The column `c` reads, innermost query first; nullptr when not known.
  const Catalog::Column *find(const ast::Column &c) const;
  // Whether `c` belongs to this query rather than one around it.
  bool holds(const ast::Column &c) const;
  // Whether every table of this query has known columns.
  bool known() const;
};

// The names of a query's result columns (`renamed` where the query is given
// them); nullopt when one has none (a * or an unnamed expression).
std::optional<std::vector<std::string>> resultNames(const ast::Select &query, const std::vector<ast::Name> &renamed = {});

// The name a query's item gives its column: its alias or its column's name.
std::string itemName(const ast::SelectItem &item);

class Resolver {
 public:
  explicit Resolver(const Catalog *catalog) : catalog_(catalog) {}

  // The common tables in reach of a name, as the walker reports them, known by
  // their columns' names alone.
  Resolver(const Catalog *catalog, const std::vector<const ast::CommonTable *> &inReach);

  // The table `name` stands for where it is read.
  Source named(const ast::QualifiedName &name, const std::optional<ast::Name> &alias) const;

  // A common table comes into reach; `columns` is nullopt when they are not
  // known by name. Returns its place for setColumns.
  size_t addCommon(std::string_view name, std::optional<std::vector<Catalog::Column>> columns);
  void setColumns(size_t common, std::vector<Catalog::Column> columns);
  size_t commonCount() const { return common_.size(); }
  // Common tables added after the first `count` go out of reach.
  void dropCommonAfter(size_t count) { common_.resize(count); }

 private:
  struct Common {
    std::string name;  // lower case
    std::optional<std::vector<Catalog::Column>> columns;
  };

  const Catalog *catalog_;
  std::vector<Common> common_;  // innermost last
};

}  // namespace db::translate
