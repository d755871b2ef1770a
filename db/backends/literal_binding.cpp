#include "db/backends/literal_binding.h"

#include <string>

namespace db::embedded {

int bindLiteral(sqlite3_stmt *statement, const translate::BoundLiteral &literal) {
  const int index = literal.index + 1;
  if (index > sqlite3_bind_parameter_count(statement)) return SQLITE_OK;
  if (!literal.isText && literal.value.find('.') == std::string::npos) {
    return sqlite3_bind_int64(statement, index, std::stoll(literal.value));
  }
  return sqlite3_bind_text(statement, index, literal.value.data(), static_cast<int>(literal.value.size()),
                           SQLITE_TRANSIENT);
}

}  // namespace db::embedded
