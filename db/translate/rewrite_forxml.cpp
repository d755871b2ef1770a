// (SELECT ',' + name FROM .. FOR XML PATH('')), the idiom of SQL Server 2005
// for joining the texts of rows into one value, as SQLite's group_concat over
// the rows in the query's order.

#include "db/translate/rewrite.h"
#include "db/translate/tokenizer.h"
#include "db/translate/walk.h"

namespace db::translate {

using namespace ast;

namespace {

ExprPtr text(const std::string &value, Pos pos) { return make(Literal{Literal::Kind::String, value}, pos); }

ExprPtr call(const char *name, std::vector<ExprPtr> args, Pos pos) {
  Call c{name, {}};
  c.args = std::move(args);
  return make(std::move(c), pos);
}

// The characters that xml text cannot hold as they are, as SQL Server writes
// them; "&" goes first, as the others bring it in.
ExprPtr escaped(ExprPtr value, Pos pos) {
  static const std::pair<const char *, const char *> entities[] = {
      {"&", "&amp;"}, {"<", "&lt;"}, {">", "&gt;"}, {"\r", "&#x0D;"}};
  for (const auto &[plain, entity] : entities) {
    std::vector<ExprPtr> args;
    args.push_back(std::move(value));
    args.push_back(text(plain, pos));
    args.push_back(text(entity, pos));
    value = call("replace", std::move(args), pos);
  }
  return value;
}

// What one row adds: its unnamed values, a NULL adding nothing. A named
// column would become an element of its own, which the idiom never wants.
ExprPtr rowText(SelectCore &core) {
  ExprPtr joined;
  for (SelectItem &item : core.items) {
    const bool textNode = item.alias && lower(item.alias->text) == "text()";
    const bool named = item.alias ? !textNode : std::holds_alternative<Column>(item.expr->node);
    if (named || std::holds_alternative<Star>(item.expr->node)) {
      fail("FOR XML PATH('') of a named column; only unnamed values are joined into one text", item.expr->pos);
    }
    if (core.items.size() == 1) return std::move(item.expr);
    const Pos pos = item.expr->pos;
    std::vector<ExprPtr> args;
    args.push_back(std::move(item.expr));
    args.push_back(text("", pos));
    ExprPtr part = call("coalesce", std::move(args), pos);
    joined = joined ? make(Binary{BinOp::Concat, std::move(joined), std::move(part)}, pos) : std::move(part);
  }
  return joined;
}

void joinRows(Select &query) {
  const ForXml form = *query.forXml;
  if (form.type && !form.valued) fail("FOR XML .. TYPE without .value('.', 'nvarchar(max)')", form.pos);
  if (query.cores.size() != 1) fail("FOR XML PATH('') over a UNION", form.pos);
  const Pos pos = form.pos;
  auto rows = std::make_unique<Select>();
  rows->pos = query.pos;
  rows->cores.push_back(std::move(query.cores.front()));
  SelectCore &each = rows->cores.front();
  ExprPtr value = rowText(each);
  each.items.clear();
  each.items.push_back({std::move(value), Name{"v", true}});
  rows->orderBy = std::move(query.orderBy);

  std::vector<ExprPtr> args;
  args.push_back(make(Column{{Name{"v", true}}}, pos));
  args.push_back(text("", pos));
  ExprPtr all = call("group_concat", std::move(args), pos);
  SelectCore join;
  join.pos = pos;
  join.items.push_back({form.valued ? std::move(all) : escaped(std::move(all), pos), std::nullopt});
  join.from.push_back(std::make_unique<TableRef>(TableRef{DerivedTable{std::move(rows), Name{"xml_rows", true}}, pos}));

  Select joined;
  joined.pos = query.pos;
  joined.with = std::move(query.with);
  joined.cores.push_back(std::move(join));
  query = std::move(joined);
}

}  // namespace

void forXmlToGroupConcat(Statement &statement) {
  forEachExpr(statement, [](ExprPtr &e) {
    auto *sub = std::get_if<Subquery>(&e->node);
    if (sub && sub->query->forXml) joinRows(*sub->query);
  });
}

}  // namespace db::translate
