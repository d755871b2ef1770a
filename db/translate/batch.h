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
  // Besides SQL, the statements a session handles itself: transactions, and
  // in T-SQL SET NOCOUNT, PRINT and USE.
  enum class Kind { Sql, BeginTransaction, Commit, Rollback, NoCountOn, NoCountOff, Print, Use };
  Kind kind = Kind::Sql;
  size_t begin = 0;
  size_t end = 0;
  // PRINT: the text of its expression; USE: the database's name.
  std::string operand;
};

// Splits a batch into its statements as SQL Server does: a statement ends
// where its syntax ends, ";" between statements being optional, except before
// a statement that begins with WITH. BEGIN TRAN[SACTION], COMMIT and ROLLBACK
// (with TRAN, TRANSACTION or WORK and a name), SET NOCOUNT ON|OFF, PRINT
// expression and USE database are told apart; every other
// statement must be one the translator parses. Throws TranslateError, its
// position within the batch, when a statement cannot be parsed: as on SQL
// Server, no statement of such a batch is to be run.
std::vector<BatchStatement> splitBatch(std::string_view batch, Dialect dialect);

}  // namespace db::translate
