// Membership of computed texts (a bill and room joined into one text, looked
// up among the stays' joined texts, and the EXISTS the engine turns into such a test) is compared by keys that are equal
// exactly when the texts are equal under the text collation. Each statement
// gives the rows of its plain form, where the collation compares the texts
// themselves: case, full and half width, trailing blanks, NULL on either side
// of NOT IN, numbers beside texts, nvarchar, and Access SQL.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <string>

#include "db/backends/embedded_catalog.h"
#include "db/embedded/runtime.h"
#include "db/translate/translate.h"
#include "temp_database.h"

namespace {

using db::translate::Dialect;

class KeyedMemberships : public ::testing::Test {
 protected:
  void SetUp() override {
    run("create table p (id int, a varchar(10), b varchar(10), n int, u nvarchar(10))");
    run("create table k (id int, a varchar(10), b varchar(10), n int, u nvarchar(10))");
    // Keys of k: R101, "r3 03 " (a blank inside, one trailing), 张三A, NULL
    // (k.id 4), R1 with the number 1.
    run("insert into k values (1, 'R1', '01', 1, N'R101'), (2, 'r3 ', '03 ', 3, N'ｒ３ ０３'), "
        "(3, '张三', 'A', 7, N'张三a'), (4, null, '04', null, null), (5, 'R', '1', 1, N'R1')");
    // Probes: the same key by case, width, trailing blanks and split; a NULL
    // key; none; a leading blank; Chinese by case of its letter.
    run("insert into p values (1, 'R1', '01', 1, N'R101'), (2, 'r1', '01  ', 2, N'r101'), (3, 'Ｒ１', '０１', 3, N'Ｒ１０１'), "
        "(4, 'R10', '1', 4, N'R10 1'), (5, 'R1', null, null, null), (6, 'R2', '02', 6, N'R202'), "
        "(7, ' R1', '01', 7, N' R101'), (8, '张三', 'a ', 8, N'张三A'), (9, 'r3 ', '03', 9, N'R3 03')");
    handle = nullptr;
    EXPECT_EQ(sqlite3_open(QFile::encodeName(db.file()).constData(), &handle), SQLITE_OK);
    db::embedded::registerRuntime(handle);
    catalog = std::make_unique<db::embedded::EmbeddedCatalog>(handle);
    catalog->refresh();
  }
  void TearDown() override {
    catalog.reset();
    sqlite3_close_v2(handle);
  }

  void run(const char *sql) { db.connection().execute(QString::fromUtf8(sql)); }

  // The statement as the engine translates it for this database.
  std::string translated(const std::string &sql, Dialect dialect) {
    db::translate::Context context;
    context.catalog = catalog.get();
    return db::translate::translate(sql, dialect, context).statements.front();
  }

  // The keyed statement with each key put back as its value under the text
  // collation: the plain comparison.
  static std::string plain(std::string sql) {
    const std::string key = "t_tsql_key(";
    for (size_t at = sql.find(key); at != std::string::npos; at = sql.find(key)) {
      size_t end = at + key.size();
      for (int depth = 1; depth > 0; ++end) {
        if (sql[end] == '\'') end = sql.find('\'', end + 1);
        else if (sql[end] == '(') ++depth;
        else if (sql[end] == ')') --depth;
      }
      sql = sql.substr(0, at) + "(" + sql.substr(at + key.size(), end - at - key.size()) + " COLLATE TSQL" +
            sql.substr(end);
    }
    return sql;
  }

  std::string rows(const std::string &sqlite) {
    sqlite3_stmt *statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(handle, sqlite.c_str(), -1, &statement, nullptr), SQLITE_OK)
        << sqlite3_errmsg(handle) << "\n" << sqlite;
    std::string out;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      if (!out.empty()) out += ';';
      for (int c = 0; c < sqlite3_column_count(statement); ++c) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, c));
        out += (c ? "|" : "") + std::string(text ? text : "NULL");
      }
    }
    sqlite3_finalize(statement);
    return out;
  }

  TempDatabase db;
  sqlite3 *handle = nullptr;
  std::unique_ptr<db::embedded::EmbeddedCatalog> catalog;
};

struct Case {
  const char *sql;
  const char *expected;
  bool keyed;
  Dialect dialect = Dialect::TSql;
};

TEST_F(KeyedMemberships, GiveTheRowsOfThePlainComparison) {
  const Case cases[] = {
      {"select id from p where a+b in (select a+b from k) order by id", "1;2;3;4;8;9", true},
      // k's NULL key makes NOT IN unknown wherever no key matches.
      {"select id from p where a+b not in (select a+b from k) order by id", "", true},
      {"select id from p where a+b not in (select a+b from k where id<>4) order by id", "6;7", true},
      {"select id from p where not a+b in (select a+b from k where id<>4) order by id", "6;7", true},
      {"select id, case when a+b in (select a+b from k) then 1 when a+b not in (select a+b from k) then 0 end from p "
       "order by id",
       "1|1;2|1;3|1;4|1;5|NULL;6|NULL;7|NULL;8|1;9|1", true},
      // Against nvarchar texts, and a union of both kinds.
      {"select id from p where a+b in (select u+'' from k) order by id", "1;2;3;4;8;9", true},
      {"select id from p where u+N'' in (select a+b from k where id<3 union select ltrim(u) from k) order by id",
       "1;2;3;8;9", true},
      // Numbers meet the texts as the engine types them.
      {"select id from p where n+0 in (select b+'' from k where id<>3) order by id", "1;3;4", true},
      {"select id from p where ltrim(str(n)) in (select n+0 from k where n is not null) order by id", "1;3;7", true},
      // EXISTS on computed keys, by way of IN.
      {"select id from p where exists(select null from k where k.a+k.b=p.a+p.b) order by id", "1;2;3;4;8;9", true},
      {"select id from p where not exists(select null from k where k.a+k.b=p.a+p.b) order by id", "5;6;7", true},
      // A column stays as it is, under its own collation and index.
      {"select id from p where a+b in (select u from k) order by id", "1;2;3;4;8;9", false},
      {"select id from p where a in (select a+'' from k) order by id", "1;2;3;5;8;9", false},
      // A limited subquery keeps its values.
      {"select id from p where a+b in (select top 1 a+b from k order by id) order by id", "1;2;3;4", false},
      // Access joins a NULL as an empty text.
      {"select id from p where a & b in (select a & b from k) order by id", "1;2;3;4;5;8;9", true, Dialect::Jet},
      {"select id from p where a & b not in (select a & b from k where id<>4) order by id", "6;7", true, Dialect::Jet},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.sql);
    const std::string keyed = translated(c.sql, c.dialect);
    EXPECT_EQ(keyed.find("t_tsql_key(") != std::string::npos, c.keyed) << keyed;
    EXPECT_EQ(rows(keyed), c.expected);
    EXPECT_EQ(rows(plain(keyed)), c.expected) << plain(keyed);
  }
}

// The whole-ledger repair's shape: rows found by NOT IN on computed keys are
// updated, and only those.
TEST_F(KeyedMemberships, UpdateTouchesTheRowsWithoutAKey) {
  const std::string repair = "update p set b='x' where id in (select id from p where a+b not in (select a+b from k "
                             "where id<>4))";
  EXPECT_NE(translated(repair, Dialect::TSql).find("t_tsql_key("), std::string::npos);
  EXPECT_EQ(db.connection().execute(QString::fromStdString(repair)), 2);
  EXPECT_EQ(rows("select id from p where b='x' order by id"), "6;7");
}

}  // namespace
