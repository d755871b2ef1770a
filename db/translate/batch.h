#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "db/translate/translate.h"

namespace db::translate {

// One statement of a batch: the bytes [begin, end) of the batch's text, from
// just after the statement before it (its ";" left out) to the first token
// of the next one, comments and blanks included.
struct BatchStatement {
  // Besides SQL, the statements a batch runner handles itself: transactions,
  // and in T-SQL SET NOCOUNT, PRINT, USE, variables and control of flow.
  enum class Kind {
    Sql, BeginTransaction, Commit, Rollback, NoCountOn, NoCountOff, Print, Use,
    Declare,       // `variables`, each with its type and perhaps an initial value
    Assign,        // SET @v = operand
    SelectAssign,  // SELECT @v = ..., `variables` in the order of the items
    If,            // IF operand body [ELSE otherwise]
    While,         // WHILE operand body
    Block,         // BEGIN body END
    Break, Continue, Return,
    Execute,       // EXEC (operand): the text the expression gives runs as a batch of its own
    TryCatch,      // BEGIN TRY body END TRY BEGIN CATCH otherwise END CATCH
    SetOption,     // SET of an option whose setting the engine always has (SET ANSI_NULLS ON)
  };
  Kind kind = Kind::Sql;
  size_t begin = 0;
  size_t end = 0;
  int line = 1;  // of its first token, within the batch
  // PRINT, SET, IF, WHILE, EXEC: the text of the expression; USE: the
  // database's name; SELECT @v = ...: the query with each assigned value in
  // place of its assignment.
  std::string operand;
  struct Variable {
    std::string name;          // "@from", as written
    VariableType type;         // DECLARE's
    std::string value;         // DECLARE's initial value, SET's value: an expression's text
    size_t begin = 0, end = 0; // SELECT @v = ...: where its value stands in `operand`
  };
  std::vector<Variable> variables;  // EXEC sp_executesql: its arguments, named or not
  std::string parameters;  // EXEC sp_executesql: the expression of its parameters' definitions
  std::vector<BatchStatement> body;       // IF's, WHILE's, BEGIN ... END's and TRY's statements
  std::vector<BatchStatement> otherwise;  // IF's ELSE, CATCH's statements
};

// Splits a batch into its statements as SQL Server does: a statement ends
// where its syntax ends, ";" between statements being optional, except before
// a statement that begins with WITH. BEGIN TRAN[SACTION], COMMIT and ROLLBACK
// (with TRAN, TRANSACTION or WORK and a name), SET NOCOUNT ON|OFF, PRINT
// expression, USE database, SET of the options the engine keeps as SQL Server
// has them by default, DECLARE, SET @v, SELECT @v = ..., IF ... ELSE,
// WHILE, BEGIN ... END, BEGIN TRY ... END CATCH, BREAK, CONTINUE, RETURN and
// EXEC (expression) are told
// apart (the statements of a block, a loop or a branch in `body`); every
// other statement must be one the translator parses. Throws TranslateError,
// its position within the batch, when a statement cannot be parsed, uses a
// variable not declared before it (`declared` are those the batch is given)
// or a construct of batches the engine does not run: as on SQL Server, no
// statement of such a batch is to be run.
std::vector<BatchStatement> splitBatch(std::string_view batch, Dialect dialect, const std::vector<std::string> &declared = {});

// The SQLite parameter a T-SQL variable stands for in translated statements.
std::string variableParameter(std::string_view variable);

}  // namespace db::translate
