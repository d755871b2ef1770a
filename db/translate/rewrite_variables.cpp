#include "db/translate/batch.h"
#include "db/translate/rewrite.h"
#include "db/translate/tokenizer.h"
#include "db/translate/walk.h"

namespace db::translate {

using namespace ast;

namespace {

// The name of the variable a call stands for: ERROR_NUMBER() and the other
// functions of a CATCH block read what the batch keeps of the error caught.
std::string variableOfCall(const Call &call) {
  static const char *const kErrorFunctions[] = {"error_number", "error_message", "error_severity",
                                                "error_state",  "error_line",    "error_procedure"};
  // A call with arguments or *, or any other function, maps to no variable, so the walk below
  // leaves it alone.
  if (!call.args.empty() || call.star) return {};
  for (const char *name : kErrorFunctions) {
    // ERROR_LINE() reads the variable "@@error_line".
    if (call.name == name) return std::string("@@") + name;
  }
  return {};
}

}  // namespace

void variablesToParameters(Statement &statement, const Variables &variables) {
  forEachTableName(statement, [&](QualifiedName &name, const Pos &pos) {
    // Only an unquoted single-part name beginning with @ is taken for a table variable; "dbo.t" or
    // "[@t]" pass through unchanged.
    if (name.size() != 1 || name.front().quoted || name.front().text.rfind('@', 0) != 0) return;
    const auto found = variables.find(lower(name.front().text));
    if (found == variables.end() || found->second.name != "table") {
      fail("Must declare the table variable \"" + name.front().text + "\".", pos);
    }
    name.front().text = found->second.args.front();
  });
  forEachExpr(statement, [&](ExprPtr &e) {
    std::string name;
    if (const auto *variable = std::get_if<Variable>(&e->node)) name = variable->name;
    if (const auto *call = std::get_if<Call>(&e->node)) name = variableOfCall(*call);
    if (name.empty()) return;
    const auto found = variables.find(lower(name));
    if (found == variables.end() || found->second.name == "table") {
      // A name starting with @@ that the batch does not hold fails as unsupported rather than
      // undeclared.
      if (name.rfind("@@", 0) == 0) fail(name + " is not supported", e->pos);
      fail("Must declare the scalar variable \"" + name + "\".", e->pos);
    }
    const Pos pos = e->pos;
    // The variable's declared type and arguments become the cast's target, so a variable declared
    // varchar(10) reads as its parameter cast to varchar(10).
    Call cast{"cast", {}};
    cast.args.push_back(make(TypeName{found->second.name, found->second.args}, pos));
    cast.args.push_back(make(Parameter{":" + variableParameter(name)}, pos));
    e = make(std::move(cast), pos);
  });
}

}  // namespace db::translate
