/*
 * Makes deep copies of syntax trees. A single stateless visitor, Cloner, has one call operator per
 * node kind, and each operator rebuilds its node from copies of its children, recursing through
 * unique pointers, vectors and optionals. Pointer kinds dispatch through std::visit on the variant
 * they hold, so an expression, table reference or statement is copied by whichever node overload
 * matches its alternative. Each public clone function builds a Cloner and hands it the tree. A
 * null ExprPtr, SelectPtr, TableRefPtr or window copies to null.
 */
#include "db/translate/clone.h"

#include <concepts>
#include <optional>
#include <vector>

namespace db::translate {

using namespace ast;

namespace {

// One copy per node kind. A kind that holds pointers is taken apart with a
// structured binding, so a field added to it stops the build here until the
// copy takes it too; a kind without pointers is copied whole.
struct Cloner {
  // Names, flags, enums, positions and any other copyable value come back as a copy. A unique_ptr
  // is not copyable, so a pointer field can never fall to this template and must match one of the
  // pointer overloads below.
  template <std::copyable Leaf>
  Leaf operator()(const Leaf &leaf) const {
    return leaf;
  }

  // Each element is copied through the overload for T, so a vector of pointers gets deep copies
  // rather than shared ones. The reserve sizes the copy to the source once, so push_back never
  // reallocates.
  template <typename T>
  std::vector<T> operator()(const std::vector<T> &list) const {
    std::vector<T> out;
    out.reserve(list.size());
    for (const T &item : list) out.push_back((*this)(item));
    return out;
  }

  // An empty optional stays empty. Otherwise the held value is copied by its own overload and
  // wrapped in an optional again on return.
  template <typename T>
  std::optional<T> operator()(const std::optional<T> &value) const {
    if (!value) return std::nullopt;
    return (*this)(*value);
  }

  // The lambda's ExprNode return type lets each node overload's result convert back into the
  // variant. The source position is carried over unchanged.
  ExprPtr operator()(const ExprPtr &e) const {
    if (!e) return nullptr;
    return std::make_unique<Expr>(Expr{std::visit([this](const auto &n) -> ExprNode { return (*this)(n); }, e->node), e->pos});
  }
  // The Select overload below copies the query by value, and the copy is then boxed in a new
  // pointer.
  SelectPtr operator()(const SelectPtr &s) const {
    if (!s) return nullptr;
    return std::make_unique<Select>((*this)(*s));
  }
  // Built the same way as an expression: the node is copied through the variant and the position
  // kept.
  TableRefPtr operator()(const TableRefPtr &t) const {
    if (!t) return nullptr;
    return std::make_unique<TableRef>(TableRef{std::visit([this](const auto &n) -> TableNode { return (*this)(n); }, t->node), t->pos});
  }

  // ---- expressions ----
  ExprNode operator()(const Unary &n) const {
    const auto &[op, operand] = n;
    return Unary{op, (*this)(operand)};
  }
  ExprNode operator()(const Binary &n) const {
    const auto &[op, left, right] = n;
    return Binary{op, (*this)(left), (*this)(right)};
  }
  OrderItem operator()(const OrderItem &o) const {
    const auto &[expr, descending] = o;
    return {(*this)(expr), descending};
  }
  Window operator()(const Window &w) const {
    const auto &[partitionBy, orderBy] = w;
    return {(*this)(partitionBy), (*this)(orderBy)};
  }
  ExprNode operator()(const Call &n) const {
    const auto &[name, args, distinct, star, over] = n;
    // The window is held in its own unique_ptr<Window>, not an ExprPtr, so it is rebuilt here by
    // hand. A call without OVER keeps a null window, and otherwise the Window overload copies its
    // partition and order lists.
    return Call{name, (*this)(args), distinct, star, over ? std::make_unique<Window>((*this)(*over)) : nullptr};
  }
  // One WHEN/THEN pair of a CASE; both sides are copied, and either may be null.
  std::pair<ExprPtr, ExprPtr> operator()(const std::pair<ExprPtr, ExprPtr> &when) const {
    return {(*this)(when.first), (*this)(when.second)};
  }
  ExprNode operator()(const Case &n) const {
    const auto &[operand, whens, otherwise] = n;
    return Case{(*this)(operand), (*this)(whens), (*this)(otherwise)};
  }
  ExprNode operator()(const In &n) const {
    const auto &[operand, list, query, negated] = n;
    // Both the value list and the subquery are copied; whichever one the IN does not use copies as
    // empty or null.
    return In{(*this)(operand), (*this)(list), (*this)(query), negated};
  }
  ExprNode operator()(const Exists &n) const {
    const auto &[query] = n;
    return Exists{(*this)(query)};
  }
  ExprNode operator()(const Subquery &n) const {
    const auto &[query] = n;
    return Subquery{(*this)(query)};
  }
  ExprNode operator()(const Between &n) const {
    const auto &[operand, low, high, negated] = n;
    return Between{(*this)(operand), (*this)(low), (*this)(high), negated};
  }
  ExprNode operator()(const Like &n) const {
    const auto &[operand, pattern, escape, negated, unicode] = n;
    return Like{(*this)(operand), (*this)(pattern), (*this)(escape), negated, unicode};
  }
  ExprNode operator()(const IsNull &n) const {
    const auto &[operand, negated] = n;
    return IsNull{(*this)(operand), negated};
  }
  ExprNode operator()(const Collate &n) const {
    const auto &[operand, collation] = n;
    return Collate{(*this)(operand), collation};
  }

  // ---- queries ----
  TableNode operator()(const DerivedTable &n) const {
    const auto &[query, alias, columns] = n;
    return DerivedTable{(*this)(query), alias, columns};
  }
  TableNode operator()(const Join &n) const {
    const auto &[kind, left, right, on] = n;
    return Join{kind, (*this)(left), (*this)(right), (*this)(on)};
  }
  TableNode operator()(const Pivot &n) const {
    const auto &[source, aggregate, column, values, alias] = n;
    // Only the source and the aggregate hold pointers. The pivoted column, its values and the
    // alias are copied as they stand.
    return Pivot{(*this)(source), (*this)(aggregate), column, values, alias};
  }
  TableNode operator()(const Unpivot &n) const {
    const auto &[source, value, name, columns, alias] = n;
    return Unpivot{(*this)(source), value, name, columns, alias};
  }
  SelectItem operator()(const SelectItem &n) const {
    const auto &[expr, alias] = n;
    return {(*this)(expr), alias};
  }
  SelectCore operator()(const SelectCore &n) const {
    const auto &[pos, distinct, top, topPercent, topWithTies, items, into, from, where, groupBy, having,
                 groupingSets] = n;
    // The fields are listed in the order the binding names them. The TOP expression, items, FROM,
    // WHERE, GROUP BY and HAVING are copied deeply, while INTO and the grouping sets are copied as
    // values.
    return {pos,  distinct,      (*this)(top),   topPercent,       topWithTies,      (*this)(items),
            into, (*this)(from), (*this)(where), (*this)(groupBy), (*this)(having), groupingSets};
  }
  CommonTable operator()(const CommonTable &n) const {
    const auto &[pos, name, columns, query] = n;
    return {pos, name, columns, (*this)(query)};
  }
  Select operator()(const Select &n) const {
    const auto &[pos, with, cores, ops, orderBy, limit, maxRecursion, forXml] = n;
    // The set operators between cores, the recursion limit and the FOR XML setting are copied as
    // values; the CTEs, cores, ordering and limit are copied deeply.
    return {pos, (*this)(with), (*this)(cores), ops, (*this)(orderBy), (*this)(limit), maxRecursion, forXml};
  }

  // ---- statements ----
  StatementNode operator()(const SelectStmt &n) const {
    const auto &[query, decimalScales] = n;
    return SelectStmt{(*this)(query), decimalScales};
  }
  StatementNode operator()(const Insert &n) const {
    const auto &[table, columns, rows, query, defaultValues, givesIdentity] = n;
    // The target table and column list are plain values. Only the value rows and the source query
    // are deep-copied.
    return Insert{table, columns, (*this)(rows), (*this)(query), defaultValues, givesIdentity};
  }
  Assignment operator()(const Assignment &n) const {
    const auto &[column, value] = n;
    return {column, (*this)(value)};
  }
  StatementNode operator()(const Update &n) const {
    const auto &[target, alias, sets, from, where, with] = n;
    return Update{target, alias, (*this)(sets), (*this)(from), (*this)(where), (*this)(with)};
  }
  StatementNode operator()(const Delete &n) const {
    const auto &[target, alias, from, where, with] = n;
    return Delete{target, alias, (*this)(from), (*this)(where), (*this)(with)};
  }
  ColumnDef operator()(const ColumnDef &n) const {
    const auto &[pos, name, type, identity, seed, increment, nullable, primaryKey, unique, defaultValue, checks,
                 collation, refTable, refColumns, computed, withValues] = n;
    // Only the default value, the checks and the computed expression go through the cloner. Every
    // other column property is copied as it stands.
    return {pos,      name,       type,   identity,              seed,            increment, nullable,
            primaryKey, unique,   (*this)(defaultValue), (*this)(checks), collation, refTable, refColumns,
            (*this)(computed), withValues};
  }
  TableConstraint operator()(const TableConstraint &n) const {
    const auto &[kind, pos, name, columns, check, refTable, refColumns] = n;
    return {kind, pos, name, columns, (*this)(check), refTable, refColumns};
  }
  StatementNode operator()(const CreateTable &n) const {
    const auto &[table, columns, constraints] = n;
    return CreateTable{table, (*this)(columns), (*this)(constraints)};
  }
  StatementNode operator()(const CreateTableAs &n) const {
    const auto &[table, query, columns, identity, identityColumn] = n;
    return CreateTableAs{table, (*this)(query), columns, (*this)(identity), identityColumn};
  }
  StatementNode operator()(const CreateView &n) const {
    const auto &[table, columns, query, alter] = n;
    return CreateView{table, columns, (*this)(query), alter};
  }
  StatementNode operator()(const AlterAddColumns &n) const {
    const auto &[table, columns] = n;
    return AlterAddColumns{table, (*this)(columns)};
  }
  StatementNode operator()(const AlterColumnType &n) const {
    const auto &[table, column] = n;
    return AlterColumnType{table, (*this)(column)};
  }
};

}  // namespace

// Each entry point builds a fresh Cloner; it has no state, so one copy cannot affect another.
ExprPtr clone(const ExprPtr &e) { return Cloner{}(e); }
SelectPtr clone(const SelectPtr &s) { return Cloner{}(s); }
TableRefPtr clone(const TableRefPtr &t) { return Cloner{}(t); }
// A SelectCore is taken and returned by value, not through a pointer.
SelectCore clone(const SelectCore &c) { return Cloner{}(c); }
std::vector<CommonTable> clone(const std::vector<CommonTable> &with) { return Cloner{}(with); }
// Statements dispatch through their variant like expressions do, and the position is carried over.
Statement clone(const Statement &s) {
  const Cloner cloner;
  return Statement{std::visit([&](const auto &n) -> StatementNode { return cloner(n); }, s.node), s.pos};
}

}  // namespace db::translate
