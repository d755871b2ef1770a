// INSERT, UPDATE, DELETE, SELECT INTO, DDL and the engine's own actions.

#include "cases.h"

namespace db::translate::test {
namespace {

constexpr Dialect T = Dialect::TSql;
constexpr Dialect J = Dialect::Jet;

std::vector<std::string> statementsOf(const std::string &sql, Dialect dialect) {
  return translate(sql, dialect).statements;
}

TEST(TranslateDml, InsertUpdateDelete) {
  std::vector<Case> both = {
      {" insert into 系统设置 (项目, ZFCS) values('a', 'b''c')",
       "INSERT INTO 系统设置 (项目, ZFCS) VALUES ('a', 'b''c')"},
      {"insert into Rep_KF_FK(idate, dh, je, iflag)  select '2024-05-02','',je,0  from syb "
       "where zwlx='押金'",
       "INSERT INTO Rep_KF_FK (idate, dh, je, iflag) SELECT '2024-05-02', '', je, 0 FROM syb "
       "WHERE zwlx = '押金'"},
      {"insert into t values (1, 'a'), (2, 'b')", "INSERT INTO t VALUES (1, 'a'), (2, 'b')"},
      {"insert into t(a) (select b from u)", "INSERT INTO t (a) SELECT b FROM u"},
      {"update 系统设置 set ZFCS='1' where 项目='x'",
       "UPDATE 系统设置 SET ZFCS = '1' WHERE 项目 = 'x'"},
      {"update jjb set SJSJJE=(select sum(sjje) from jbmx where jjid=jjb.id) where SJSJJE is "
       "null",
       "UPDATE jjb SET SJSJJE = (SELECT sum(sjje) FROM jbmx WHERE jjid = jjb.id) WHERE SJSJJE "
       "IS NULL"},
      {"delete from zwsyb where zwid not in(select id from zwb) and zwid>0",
       "DELETE FROM zwsyb WHERE zwid NOT IN (SELECT id FROM zwb) AND zwid > 0"},
      {"truncate table t", "DELETE FROM t"},
  };
  expectCases(T, both);
  expectCases(J, both);
  expectCases(T, {{"insert t default values", "INSERT INTO t DEFAULT VALUES"},
                  {"delete Rep_KF_JB where x=1", "DELETE FROM Rep_KF_JB WHERE x = 1"}});
  expectCases(J, {{"delete * from t where a=1", "DELETE FROM t WHERE a = 1"},
                  {"delete a.* from t a inner join u b on a.x=b.x where b.y=2",
                   "DELETE FROM t WHERE rowid IN (SELECT a.rowid FROM t AS a JOIN u AS b ON "
                   "a.x = b.x WHERE b.y = 2)"}});
}

TEST(TranslateDml, UpdateFromTakesTheTargetOutOfTheFromList) {
  expectCases(T, {
      // the target named by its table, aliased in FROM
      {"update rzmx set jzdate=b.tfsj from rzmx a,rzxx b where a.dh=b.dh and a.jzdate is null",
       "UPDATE rzmx AS a SET jzdate = b.tfsj FROM rzxx AS b WHERE a.dh = b.dh AND a.jzdate IS "
       "NULL"},
      // the target is the only table of FROM
      {"update jjb set AutoSJJE=convert(money,(SUBSTRING(bz,CHARINDEX('AutoSJJE:',bz)+9,"
       "(CHARINDEX('|',bz)-CHARINDEX('AutoSJJE:',bz)-9)))) from jjb where AutoSJJE is null",
       "UPDATE jjb SET AutoSJJE = convert('money', substring(bz, t_add(charindex('AutoSJJE:', "
       "bz), 9), t_sub(t_sub(charindex('|', bz), charindex('AutoSJJE:', bz)), 9))) WHERE "
       "AutoSJJE IS NULL"},
      // the target named by its alias, inner joins turn into WHERE conditions
      {"update a set a.x = b.y from t a join u b on a.id = b.id join v c on c.id = b.id "
       "where b.z = 1",
       "UPDATE t AS a SET x = b.y FROM u AS b, v AS c WHERE a.id = b.id AND c.id = b.id AND "
       "b.z = 1"},
      {"update zwb set fh=b.fh  from zwb a,rzmx b  where a.dh+a.fh not in(select dh+fh from "
       "rzmx) and a.dh=b.dh",
       "UPDATE zwb AS a SET fh = b.fh FROM rzmx AS b WHERE t_add(a.dh, a.fh) COLLATE TSQL NOT "
       "IN (SELECT t_add(dh, fh) FROM rzmx) AND a.dh = b.dh"},
      // a target not in FROM joins through WHERE
      {"update t set x = 1 from u where t.id = u.id",
       "UPDATE t SET x = 1 FROM u WHERE t.id = u.id"},
      // outer joins that do not touch the target stay
      {"update t set x = u.y from t, u left join v on v.id = u.id where t.id = u.id",
       "UPDATE t SET x = u.y FROM u LEFT JOIN v ON v.id = u.id WHERE t.id = u.id"},
  });
}

TEST(TranslateDml, DeleteFromJoinUsesRowids) {
  expectCases(T, {
      {"delete t from t a join u b on a.id = b.id where b.k = 1",
       "DELETE FROM t WHERE rowid IN (SELECT a.rowid FROM t AS a JOIN u AS b ON a.id = b.id "
       "WHERE b.k = 1)"},
      {"delete from t from t a where a.k = 1", "DELETE FROM t AS a WHERE a.k = 1"},
      {"delete t from u where t.id = u.id",
       "DELETE FROM t WHERE rowid IN (SELECT t.rowid FROM u, t WHERE t.id = u.id)"},
  });
}

TEST(TranslateDml, SelectIntoCreatesATable) {
  Translation t = translate("select a, b into newt from t where 1=0", T);
  // Created with collated columns, which SQLite's CREATE TABLE .. AS would not give.
  EXPECT_EQ(t.statements, (std::vector<std::string>{"CREATE TABLE newt (\"a\" COLLATE TSQL, \"b\" COLLATE TSQL)",
                                                    "INSERT INTO newt SELECT a, b FROM t WHERE 1 = 0"}));
  EXPECT_FALSE(t.returnsRows);
  EXPECT_EQ(statementsOf("select * into #tmp from t", T),
            std::vector<std::string>{"CREATE TEMP TABLE \"#tmp\" AS SELECT * FROM t"});
  EXPECT_TRUE(translate("select 1", T).returnsRows);
  EXPECT_FALSE(translate("delete from t", T).returnsRows);
}

TEST(TranslateDdl, CreateTableColumnTypes) {
  expectCases(T, {
      {"create table Rep_KF_YY(id int IDENTITY (1, 1) PRIMARY KEY, idate datetime, dh "
       "varchar(30), name nvarchar(250), c char(2), nc nchar(3), memo text, nm ntext, big "
       "varchar(max))",
       "CREATE TABLE Rep_KF_YY (id INTEGER PRIMARY KEY AUTOINCREMENT, idate DATETIME TEXT COLLATE "
       "TSQLDATE, dh VARCHAR TEXT(30) COLLATE TSQL CHECK (t_fits(\"dh\", 30, 0)), name NVARCHAR TEXT(250) "
       "COLLATE TSQL CHECK (t_fits(\"name\", 250, 1)), c CHAR TEXT(2) COLLATE TSQL CHECK (t_fits(\"c\", 2, "
       "0)), nc NCHAR TEXT(3) COLLATE TSQL CHECK (t_fits(\"nc\", 3, 1)), memo TEXT TEXT COLLATE TSQL, nm "
       "NTEXT TEXT COLLATE TSQL, big VARCHAR TEXT COLLATE TSQL)"},
      {"create table t(a smalldatetime, b date, m money, sm smallmoney, d decimal(18,2), n "
       "numeric(10), i int, bi bigint, si smallint, ti tinyint, bt bit, f float, r real)",
       "CREATE TABLE t (a SMALLDATETIME TEXT COLLATE TSQLDATE, b DATE TEXT COLLATE TSQLDATE, m MONEY REAL, "
       "sm SMALLMONEY REAL, d DECIMAL REAL(18,2), n NUMERIC REAL(10), i INT, bi BIGINT, si SMALLINT, ti "
       "TINYINT, bt BIT INTEGER, f FLOAT REAL, r REAL)"},
      {"create table t(a int not null default 0, b varchar(10) null default '', c datetime "
       "default getdate(), d int default (-1), e money default ((0)), f int not null unique, g int "
       "check (g > 0))",
       "CREATE TABLE t (a INT NOT NULL DEFAULT 0, b VARCHAR TEXT(10) COLLATE TSQL DEFAULT '' CHECK "
       "(t_fits(\"b\", 10, 0)), c DATETIME TEXT COLLATE TSQLDATE DEFAULT (getdate()), d INT DEFAULT "
       "-1, e MONEY REAL DEFAULT 0, f INT UNIQUE NOT NULL, g INT CHECK (g > 0))"},
      {"create table t(a int, b varchar(5), constraint PK_t primary key clustered (a, b))",
       "CREATE TABLE t (a INT, b VARCHAR TEXT(5) COLLATE TSQL CHECK (t_fits(\"b\", 5, 0)), CONSTRAINT "
       "PK_t PRIMARY KEY (a, b))"},
      {"create table t(id int identity(1,1) not null, a int, constraint PK_t primary key (id))",
       "CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, a INT)"},
      {"create table [表] ([名称] varchar(10) collate Chinese_PRC_CS_AS) on [primary]",
       "CREATE TABLE \"表\" (\"名称\" VARCHAR TEXT(10) COLLATE TSQLBIN CHECK (t_fits(\"名称\", 10, 0)))"},
      {"create table #t(a int)", "CREATE TEMP TABLE \"#t\" (a INT)"},
  });
  expectCases(J, {
      {"create table rep_kf_fk(id counter PRIMARY KEY, idate datetime, dh varchar(30), je "
       "money, m memo, t text, t2 text(20), b yesno, l long, dd double, c currency)",
       "CREATE TABLE rep_kf_fk (id INTEGER PRIMARY KEY AUTOINCREMENT, idate DATETIME TEXT COLLATE "
       "TSQLDATE, dh VARCHAR TEXT(30) COLLATE TSQL CHECK (t_fits(\"dh\", 30, 1)), je MONEY REAL, m MEMO "
       "TEXT COLLATE TSQL, t TEXT TEXT(255) COLLATE TSQL CHECK (t_fits(\"t\", 255, 1)), t2 TEXT TEXT(20) "
       "COLLATE TSQL CHECK (t_fits(\"t2\", 20, 1)), b YESNO INTEGER, l LONG INTEGER, dd DOUBLE REAL, c MONEY "
       "REAL)"},
      {"create table t(id autoincrement, a int)",
       "CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, a INT)"},
  });
}

TEST(TranslateDdl, IdentitySeedAndOtherKeys) {
  EXPECT_EQ(statementsOf("create table t(id int identity(100,1), k varchar(5) primary key)", T),
            (std::vector<std::string>{
                "CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT /*identity seed 100*/, k VARCHAR TEXT(5) COLLATE TSQL "
                "UNIQUE CHECK (t_fits(\"k\", 5, 0)))",
                "INSERT INTO sqlite_sequence (name, seq) VALUES ('t', 99)"}));
}

TEST(TranslateDdl, IndexesDropsAndAlter) {
  std::vector<Case> both = {
      {"create index ix_a on t (a, b desc)", "CREATE INDEX ix_a ON t (a, b DESC)"},
      {"create unique index ix_a on t (a asc)", "CREATE UNIQUE INDEX ix_a ON t (a)"},
      {"drop index ix_a on t", "DROP INDEX ix_a"},
      {"drop table Rep_KF_JB", "DROP TABLE Rep_KF_JB"},
  };
  expectCases(T, both);
  expectCases(J, both);
  expectCases(T, {{"create unique clustered index ix on t(a)", "CREATE UNIQUE INDEX ix ON t (a)"},
                  {"drop index t.ix_a", "DROP INDEX ix_a"},
                  {"alter table RZMX add JZDate datetime",
                   "ALTER TABLE RZMX ADD COLUMN JZDate DATETIME TEXT COLLATE TSQLDATE"},
                  {"alter table zwb add SYIDs varchar(250)",
                   "ALTER TABLE zwb ADD COLUMN SYIDs VARCHAR TEXT(250) COLLATE TSQL CHECK (t_fits(\"SYIDs\", "
                   "250, 0))"},
                  {"alter table t drop column a", "ALTER TABLE t DROP COLUMN a"}});
  expectCases(J, {{"alter table t add column c text(50)",
                   "ALTER TABLE t ADD COLUMN c TEXT TEXT(50) COLLATE TSQL CHECK (t_fits(\"c\", 50, 1))"}});
  EXPECT_EQ(statementsOf("alter table jjb add AutoSJJE money,SJSJJE money, n int not null "
                         "default 0",
                         T),
            (std::vector<std::string>{"ALTER TABLE jjb ADD COLUMN AutoSJJE MONEY REAL",
                                      "ALTER TABLE jjb ADD COLUMN SJSJJE MONEY REAL",
                                      "ALTER TABLE jjb ADD COLUMN n INT NOT NULL DEFAULT 0"}));
}

TEST(TranslateActions, AlterColumn) {
  for (Dialect d : {T, J}) {
    Translation t = translate("alter table Rep_KF_YY alter column tzfj varchar(1000) ", d);
    EXPECT_TRUE(t.statements.empty());
    const auto *a = std::get_if<AlterColumn>(&t.action);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->table, "Rep_KF_YY");
    EXPECT_EQ(a->column, "tzfj");
    EXPECT_EQ(a->definition, std::string("tzfj VARCHAR TEXT(1000) COLLATE TSQL CHECK (t_fits(\"tzfj\", 1000, ") +
                                 (d == T ? "0" : "1") + "))");
  }
  const auto a = std::get<AlterColumn>(translate("alter table [表] alter column [金额] money not null", T).action);
  EXPECT_EQ(a.table, "表");
  EXPECT_EQ(a.column, "金额");
  EXPECT_EQ(a.definition, "\"金额\" MONEY REAL NOT NULL");
}

TEST(TranslateActions, BackupDatabase) {
  const char *texts[] = {"BACKUP DATABASE [hotel] To DISK='/b/x.bak'",
                         "backup database hotel to disk = N'/b/x.bak' with init, noformat",
                         "BACKUP DATABASE [hotel] TO DISK='/b/x.bak';"};
  for (const char *sql : texts) {
    SCOPED_TRACE(sql);
    Translation t = translate(sql, T);
    EXPECT_TRUE(t.statements.empty());
    const auto *b = std::get_if<BackupDatabase>(&t.action);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->database, "hotel");
    EXPECT_EQ(b->file, "/b/x.bak");
  }
}

TEST(TranslateActions, AttachDatabase) {
  const char *texts[] = {
      "EXEC sp_attach_db @dbname = N'hotel',@filename1 = N'/d/h.mdf',@filename2 = N'/d/h.ldf'",
      "exec sp_attach_db 'hotel', '/d/h.mdf', '/d/h.ldf'",
      "sp_attach_db N'hotel', N'/d/h.mdf', N'/d/h.ldf'"};
  for (const char *sql : texts) {
    SCOPED_TRACE(sql);
    Translation t = translate(sql, T);
    const auto *a = std::get_if<AttachDatabase>(&t.action);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->database, "hotel");
    EXPECT_EQ(a->files, (std::vector<std::string>{"/d/h.mdf", "/d/h.ldf"}));
  }
}

}  // namespace
}  // namespace db::translate::test
