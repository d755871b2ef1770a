#include "db/translate/batch.h"
#include "db/translate/rewrite.h"
#include "db/translate/tokenizer.h"
#include "db/translate/walk.h"

namespace db::translate {

using namespace ast;

void variablesToParameters(Statement &statement, const Variables &variables) {
  forEachExpr(statement, [&](ExprPtr &e) {
    const auto *variable = std::get_if<Variable>(&e->node);
    if (!variable) return;
    const auto found = variables.find(lower(variable->name));
    if (found == variables.end()) fail("Must declare the scalar variable \"" + variable->name + "\".", e->pos);
    const Pos pos = e->pos;
    Call cast{"cast", {}};
    cast.args.push_back(make(TypeName{found->second.name, found->second.args}, pos));
    cast.args.push_back(make(Parameter{":" + variableParameter(variable->name)}, pos));
    e = make(std::move(cast), pos);
  });
}

}  // namespace db::translate
