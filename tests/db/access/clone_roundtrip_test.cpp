// A copy of a statement's tree is the statement: every statement the system
// sends, copied before the rewrites and copied after them, writes out as the
// same SQLite text as the tree it was copied from.

#include <gtest/gtest.h>

#include <QFile>

#include <string>

#include "db/translate/clone.h"
#include "db/translate/parser.h"
#include "db/translate/rewrite.h"
#include "db/translate/writer.h"
#include "temp_database.h"
#include "tools/sqlshell/script.h"

namespace {

using namespace db::translate;

QList<tools::SqlCase> corpus() {
  QFile file(fixturePath(QStringLiteral("sql-corpus.sql")));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return tools::readCases(QString::fromUtf8(file.readAll()));
}

// The statements written, or the error that stopped the writing.
std::string written(ast::Statement &statement, const DialectInfo &dialect, bool rewrite) {
  try {
    if (rewrite) rewriteAll(statement, dialect);
    std::string out;
    for (const std::string &s : writeStatement(statement, dialect).statements) out += s + ";\n";
    return out;
  } catch (const TranslateError &e) {
    return std::string("error: ") + e.what();
  }
}

TEST(CloneRoundTrip, EveryCorpusStatementCopiesToTheSameText) {
  const QList<tools::SqlCase> cases = corpus();
  ASSERT_FALSE(cases.isEmpty());
  for (const tools::SqlCase &c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    const DialectInfo &dialect = dialectInfo(c.jet ? Dialect::Jet : Dialect::TSql);
    ast::Statement original = parseStatement(c.sql.toStdString(), dialect);

    ast::Statement copiedBefore = clone(original);
    const std::string expected = written(original, dialect, true);
    EXPECT_EQ(written(copiedBefore, dialect, true), expected);

    // The rewrites add nodes of their own (conversions, collations, limits).
    if (expected.starts_with("error: ")) continue;
    ast::Statement copiedAfter = clone(original);
    EXPECT_EQ(written(copiedAfter, dialect, false), expected);
  }
}

}  // namespace
