// GROUP BY, with the subtotal forms of SQL Server 2005 (WITH ROLLUP, WITH
// CUBE) and 2008 (ROLLUP(), CUBE(), GROUPING SETS, the empty set "()").

#include "db/translate/parser.h"
#include "db/translate/translate.h"

namespace db::translate {

using namespace ast;

namespace {

// SQL Server's own limit; a CUBE of a dozen keys already comes near it.
constexpr size_t kMaxGroupingSets = 4096;

// Each set of `a` joined with each set of `b`: what a list of elements means.
GroupingSets product(const GroupingSets &a, const GroupingSets &b) {
  GroupingSets out;
  for (const auto &x : a) {
    for (const auto &y : b) {
      std::vector<size_t> set = x;
      set.insert(set.end(), y.begin(), y.end());
      out.push_back(std::move(set));
    }
  }
  return out;
}

// ROLLUP: every leading part of the list, the whole first, down to none;
// CUBE: every part of it.
GroupingSets expand(const std::vector<std::vector<size_t>> &parts, bool cube) {
  GroupingSets sets;
  if (!cube) {
    for (size_t n = parts.size() + 1; n-- > 0;) {
      std::vector<size_t> set;
      for (size_t i = 0; i < n; ++i) set.insert(set.end(), parts[i].begin(), parts[i].end());
      sets.push_back(std::move(set));
    }
    return sets;
  }
  if (parts.size() > 12) return GroupingSets(kMaxGroupingSets + 1);
  for (size_t mask = (size_t{1} << parts.size()); mask-- > 0;) {
    std::vector<size_t> set;
    for (size_t i = 0; i < parts.size(); ++i) {
      if (mask & (size_t{1} << (parts.size() - 1 - i))) set.insert(set.end(), parts[i].begin(), parts[i].end());
    }
    sets.push_back(std::move(set));
  }
  return sets;
}

}  // namespace

void Parser::groupBy(SelectCore &core) {
  expectWord("group");
  expectWord("by");
  const Token &start = peek();
  GroupingSets sets{{}};
  bool subtotals = false;
  do {
    const bool plain = !(atWord("rollup") && atSymbol("(", 1)) && !(atWord("cube") && atSymbol("(", 1)) &&
                       !(atWord("grouping") && atWord("sets", 1)) && !(atSymbol("(") && atSymbol(")", 1));
    subtotals = subtotals || !plain;
    sets = product(sets, groupingElement(core));
  } while (acceptSymbol(","));
  if (atWord("with") && (atWord("rollup", 1) || atWord("cube", 1))) {
    tsqlOnly("WITH ROLLUP", peek());
    if (subtotals) fail("WITH ROLLUP or WITH CUBE after ROLLUP(), CUBE() or GROUPING SETS", peek());
    next();
    const bool cube = next().isWord("cube");
    std::vector<std::vector<size_t>> keys;
    for (size_t i = 0; i < core.groupBy.size(); ++i) keys.push_back({i});
    sets = expand(keys, cube);
    subtotals = true;
  }
  if (sets.size() > kMaxGroupingSets) fail("more than 4096 grouping sets", start);
  if (subtotals) core.groupingSets = std::move(sets);
}

GroupingSets Parser::groupingElement(SelectCore &core) {
  if (atSymbol("(") && atSymbol(")", 1)) {
    tsqlOnly("GROUP BY ()", peek());
    next();
    next();
    return {{}};
  }
  if ((atWord("rollup") || atWord("cube")) && atSymbol("(", 1)) {
    tsqlOnly("ROLLUP and CUBE", peek());
    const bool cube = next().isWord("cube");
    return subtotalList(core, cube);
  }
  if (atWord("grouping") && atWord("sets", 1)) {
    tsqlOnly("GROUPING SETS", peek());
    next();
    next();
    expectSymbol("(");
    GroupingSets sets;
    do {
      if (atWord("grouping") && atWord("sets", 1)) fail("GROUPING SETS inside GROUPING SETS", peek());
      for (auto &set : groupingElement(core)) sets.push_back(std::move(set));
    } while (acceptSymbol(","));
    expectSymbol(")");
    return sets;
  }
  return {groupingKeys(core)};
}

// (part, part, ..) of ROLLUP or CUBE, a part being one key or a parenthesized
// list of keys that go together.
GroupingSets Parser::subtotalList(SelectCore &core, bool cube) {
  expectSymbol("(");
  std::vector<std::vector<size_t>> parts;
  do {
    parts.push_back(groupingKeys(core));
  } while (acceptSymbol(","));
  expectSymbol(")");
  return expand(parts, cube);
}

// One key, or "(a, b)" for keys that go together. A parenthesis that opens an
// expression ("(a + b) * 2") is read again as that expression.
std::vector<size_t> Parser::groupingKeys(SelectCore &core) {
  std::vector<ExprPtr> keys;
  const size_t start = pos_;
  if (acceptSymbol("(")) {
    keys = exprList();
    if (!acceptSymbol(")") || !(atSymbol(",") || atSymbol(")"))) {
      pos_ = start;
      keys.clear();
    }
  }
  if (keys.empty()) keys.push_back(expr());
  std::vector<size_t> indexes;
  for (ExprPtr &key : keys) {
    indexes.push_back(core.groupBy.size());
    core.groupBy.push_back(std::move(key));
  }
  return indexes;
}

}  // namespace db::translate
