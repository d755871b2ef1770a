// Every reader of a statement's text (the slot filler, the engine's
// tokenizer, the batch splitter and the statement-form cache behind the
// engine) must see comments and literals begin and end at the same places,
// or a value the filler quoted as text can be read by the engine as code.

#include <gtest/gtest.h>

#include "auditcore/sqlslots.h"
#include "db/translate/batch.h"
#include "db/translate/dialect.h"
#include "db/translate/tokenizer.h"
#include "temp_database.h"

using auditcore::FillSqlSlots;
using auditcore::SqlValue;

namespace {

// Each template has the slot {1} in code, after comments and literals whose
// ends a reader could place elsewhere, and a column b that shows the value.
const char *const kTemplates[] = {
    "select 1 /* /* */ ' */ as a, {1} as b -- '",
    "select 1 as a /* outer /* inner */ still the comment ' */, {1} as b",
    "select 1 as a /*/ ' */, {1} as b",
    "select 1 as a /**/, {1} as b /* ' /* ' */ ' */",
    "select 1 as a /* * / ' */, {1} as b",
    "select 1 as a -- /* '\n, {1} as b",
    "select 1 as a /* -- */, {1} as b",
    "select '/*' as a, {1} as b /* ' */",
    "select 'it''s /* not a comment' as a, {1} as b",
    "select 1 as [a /* ' b], {1} as b",
    "select 1 as \"a -- ' b\", {1} as b",
};

const char *const kValues[] = {", (select name from guests where id=2)", "' */ , 1 as c /*", "x' as b, 'y", "*/ '",
                               "/* '"};

QString filled(const char *sqlTemplate, const char *value) {
  return FillSqlSlots(QString::fromUtf8(sqlTemplate),
                      {{QStringLiteral("{1}"), SqlValue::text(QString::fromUtf8(value))}});
}

TEST(StatementText, TheTokenizerReadsAFilledValueAsOneLiteral) {
  for (const char *t : kTemplates) {
    for (const char *value : kValues) {
      const std::string sql = filled(t, value).toStdString();
      std::vector<db::translate::Token> tokens;
      ASSERT_NO_THROW(tokens = db::translate::tokenize(sql, db::translate::dialectInfo(db::translate::Dialect::TSql)))
          << sql;
      std::vector<std::string> words;
      for (const auto &token : tokens)
        words.push_back(token.kind == db::translate::TokenKind::String ? "'" + token.text + "'" : token.text);
      // select 1 as a , 'value' as b, whatever the literals of the template.
      ASSERT_GE(words.size(), 8u) << sql;
      EXPECT_EQ(words[words.size() - 4], std::string("'") + value + "'") << sql;
      EXPECT_EQ(words[words.size() - 3], "as") << sql;
      EXPECT_EQ(words[words.size() - 2], "b") << sql;
    }
  }
}

TEST(StatementText, TheEngineAndItsFormCacheGiveTheValueBack) {
  TempDatabase db;
  db.connection().execute(QStringLiteral("create table guests (id int, name varchar(20))"));
  db.connection().execute(QStringLiteral("insert into guests values (2, 'secret')"));
  for (const char *t : kTemplates) {
    // The second value runs through the form the first one left in the cache.
    for (const char *value : kValues) {
      const QString sql = filled(t, value);
      db::ResultSet rows;
      ASSERT_NO_THROW(rows = db.connection().select(sql)) << sql.toStdString();
      ASSERT_EQ(rows.columns().size(), 2u) << sql.toStdString();
      EXPECT_EQ(rows.field(0, 1).asString(), QString::fromUtf8(value)) << sql.toStdString();
    }
  }
}

TEST(StatementText, TheBatchSplitterEndsTheStatementWhereItEnds) {
  for (const char *t : kTemplates) {
    const std::string statement = filled(t, kValues[1]).toStdString();
    const std::string batch = statement + "\nselect 2";
    std::vector<db::translate::BatchStatement> parts;
    ASSERT_NO_THROW(parts = db::translate::splitBatch(batch, db::translate::Dialect::TSql)) << batch;
    ASSERT_EQ(parts.size(), 2u) << batch;
    EXPECT_EQ(QString::fromStdString(batch.substr(parts[0].begin, parts[0].end - parts[0].begin)).trimmed(),
              QString::fromStdString(statement).trimmed());
  }
}

}  // namespace
