#pragma once

#include <sqlite3.h>

#include <string_view>

#include "db/embedded/collation_names.h"

namespace db::embedded {

// The TSQL collation of text columns and computed texts: two texts are equal when
// they are equal without regard to case, character width (full-width "Ａ１" is
// "A1") and trailing blanks; unequal texts are
// ordered by pinyin (ICU's Chinese collation), as SQL Server's Chinese collations
// order them. A text that looks like a date is still a text.
int compareTsql(std::string_view a, std::string_view b);

// The TSQLDATE collation of date-time columns and computed date-times: two texts
// that both read as date-times, in any form SQL Server converts, compare as
// instants (the empty text is 1900-01-01 00:00:00); otherwise as TSQL.
int compareTsqlDateTime(std::string_view a, std::string_view b);

int registerTsqlCollation(sqlite3 *connection);

// The version of the TSQL and TSQLBIN comparisons, kept in each database file
// (user_version). Raise it with any change to what they find equal or how
// they order: files written before then get their indexes on them rebuilt.
// 0: files written before the version was kept (width-sensitive TSQL).
constexpr int kTextCollationVersion = 1;
inline constexpr const char *kVersionedCollations[] = {collationName(Collation::Text), collationName(Collation::Bytes)};

// A character as the TSQL collation sees it: full-width forms as their ASCII
// and narrow counterparts, then case folded. LIKE and the text searches use it
// too, so that they find what "=" finds.
char32_t foldCaseAndWidth(char32_t c);

}  // namespace db::embedded
