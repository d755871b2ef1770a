#include "db/embedded/runtime.h"

#include "db/embedded/collation.h"
#include "db/embedded/functions.h"

#include <sqlite3.h>

namespace db::embedded {
namespace detail {

int addScalar(sqlite3 *connection, const char *name, int minArgs, int maxArgs, ScalarFunction function) {
  int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  for (int args = minArgs; args <= maxArgs; ++args) {
    int rc = sqlite3_create_function_v2(connection, name, args, flags, nullptr, function, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

}  // namespace detail

int registerRuntime(sqlite3 *connection) {
  using Registration = int (*)(sqlite3 *);
  static constexpr Registration registrations[] = {
      registerTsqlCollation,         detail::registerArithmetic, detail::registerSum,
      detail::registerDateFunctions, detail::registerTextFunctions, detail::registerCharacterFunctions,
      detail::registerMathFunctions, detail::registerConvert,
      detail::registerJetFunctions,  detail::registerLike,
      detail::registerIdentity,      detail::registerRecursion,
      detail::registerSoundex,
  };
  for (Registration registration : registrations) {
    if (int rc = registration(connection); rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

}  // namespace db::embedded
