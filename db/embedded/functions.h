#pragma once

#include <sqlite3.h>

#include <cstddef>

// Registration of the engine's SQL functions, one group per file.
namespace db::embedded::detail {

using ScalarFunction = void (*)(sqlite3_context *, int, sqlite3_value **);

// Registers `function` under `name` for each argument count from minArgs to maxArgs.
// Every function is registered as deterministic, getdate() too: SQLite then works
// out a call without column arguments once per run of a statement, which is how
// SQL Server evaluates getdate() (once per query, the same value in every row).
int addScalar(sqlite3 *connection, const char *name, int minArgs, int maxArgs, ScalarFunction function);

struct ScalarEntry {
  const char *name;
  int minArgs, maxArgs;
  ScalarFunction function;
};

// Registers each function of a table with addScalar.
template <size_t N>
int addScalars(sqlite3 *connection, const ScalarEntry (&entries)[N]) {
  for (const ScalarEntry &e : entries) {
    if (int rc = addScalar(connection, e.name, e.minArgs, e.maxArgs, e.function); rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

int registerArithmetic(sqlite3 *connection);     // arithmetic.cpp
int registerSum(sqlite3 *connection);            // sum.cpp
int registerDateFunctions(sqlite3 *connection);  // datefunctions.cpp
int registerTextFunctions(sqlite3 *connection);  // textfunctions.cpp
int registerCharacterFunctions(sqlite3 *connection);  // characterfunctions.cpp
int registerMathFunctions(sqlite3 *connection);  // mathfunctions.cpp
int registerConvert(sqlite3 *connection);        // conversion.cpp
int registerJetFunctions(sqlite3 *connection);   // jetfunctions.cpp
int registerLike(sqlite3 *connection);           // like.cpp
int registerIdentity(sqlite3 *connection);       // identity.cpp
int registerRecursion(sqlite3 *connection);      // recursion.cpp
int registerSoundex(sqlite3 *connection);        // soundex.cpp

}  // namespace db::embedded::detail
