#pragma once

#include <sqlite3.h>

#include "db/translate/statement_form.h"

namespace db::embedded {

// Binds a statement's own literal to the parameter that stands for it: a text
// as a text, an integer as a 64-bit integer, a decimal as the text the
// statement casts to REAL. A parameter the statement lacks is left alone.
int bindLiteral(sqlite3_stmt *statement, const translate::BoundLiteral &literal);

}  // namespace db::embedded
