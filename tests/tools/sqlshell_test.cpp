// The SQL shell as a script runs it: its output, its errors and its exit code.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstring>
#include <vector>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Outcome {
  int exitCode = -1;
  QString out;
  QString err;
};

class SqlShell : public ::testing::Test {
 protected:
  Outcome shell(const QStringList &args, const QByteArray &input = {},
                const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(SQLSHELL_PROGRAM), args);
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(30000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
  }
  Outcome sql(const QStringList &more, const QByteArray &input = {}) {
    return shell(QStringList{QStringLiteral("--create"), dir.path(), QStringLiteral("hotel")} + more, input);
  }
  // What a query prints as tab-separated lines.
  QString rows(const QString &query) { return sql({"--tabs", "-e", query}).out; }
  QString writeScript(const QString &text) {
    const QString path = dir.filePath(QStringLiteral("script.sql"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text.toUtf8());
    return path;
  }
  QTemporaryDir dir;
};

TEST_F(SqlShell, AStatementAfterACommentGivesItsRows) {
  sql({"-e", "create table t (a int)", "-e", "insert into t values (7)"});
  for (const char *statement : {"-- the rows\nselect a from t", "/* the rows */ select a from t",
                                "/* x */ -- y\n (select a from t)"}) {
    const Outcome run = sql({"--tabs", "-e", statement});
    EXPECT_EQ(run.out, "a\n7\n") << statement;
    EXPECT_EQ(run.exitCode, 0);
  }
}

TEST_F(SqlShell, TabsModePrintsNamesAndRowsWithoutFrame) {
  sql({"-e", "create table t (a int, s varchar(10))", "-e", "insert into t values (1, 'x y')",
       "-e", "insert into t values (2, null)"});
  const Outcome run = sql({"--tabs", "-e", "select a, s, a * 2, a + 1 as b from t order by a"});
  EXPECT_EQ(run.out, "a\ts\t\tb\n1\tx y\t2\t2\n2\tNULL\t4\t3\n");
}

TEST_F(SqlShell, ComputedColumnsWithoutAliasHaveNoName) {
  const Outcome tsql = sql({"--tabs", "-e", "select isnull(null, 1), 1 + 2, 'x' as named"});
  EXPECT_EQ(tsql.out, "\t\tnamed\n1\t3\tx\n");
  const Outcome jet = sql({"--jet", "--tabs", "-e", "select 1 + 2, 'x' as named, 'a' & 'b'"});
  EXPECT_EQ(jet.out, "Expr1000\tnamed\tExpr1001\n3\tx\tab\n");
}

TEST_F(SqlShell, AnErrorNamesTheScriptAndItsLine) {
  const QString script = writeScript(QStringLiteral(
      "create table t (a int);\n"
      "insert into t values (1);\n"
      "GO\n"
      "-- a comment line\n"
      "select a,\n"
      "  nosuchfunction(a) from t;\n"
      "select a from t\n"));
  const Outcome run = sql({"--tabs", script});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains(script + QStringLiteral(":6: error: unknown function 'nosuchfunction'"))) << run.err.toStdString();
  EXPECT_EQ(run.out, "a\n1\n");  // the script goes on after the error
  const Outcome inlined = sql({"-e", "select 1", "-e", "select * from nosuchtable"});
  EXPECT_TRUE(inlined.err.contains(QStringLiteral("-e #2:1: error: Invalid object name 'nosuchtable'. (no such table: nosuchtable)")))
      << inlined.err.toStdString();
}

TEST_F(SqlShell, DashReadsTheScriptFromStandardInput) {
  const Outcome run = sql({"--tabs", "-e", "create table t (a int)", "-"}, "insert into t values (3);\nselect a from t;\n");
  EXPECT_EQ(run.out, "a\n3\n");
  EXPECT_EQ(run.exitCode, 0);
}

TEST_F(SqlShell, HelpGoesToStandardOutput) {
  const Outcome run = shell({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.out.startsWith(QStringLiteral("usage: sqlshell"))) << run.out.toStdString();
  EXPECT_TRUE(run.err.isEmpty());
  EXPECT_EQ(shell({}).exitCode, 2);
}

TEST_F(SqlShell, AMissingFolderOrDatabaseNamesTheFileLookedFor) {
  const QString missingFolder = dir.filePath(QStringLiteral("nosuchfolder"));
  Outcome run = shell({missingFolder, QStringLiteral("hotel"), QStringLiteral("-e"), QStringLiteral("select 1")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains(QDir(missingFolder).filePath(QStringLiteral("hotel.db")))) << run.err.toStdString();
  run = shell({dir.path(), QStringLiteral("nosuchdb"), QStringLiteral("-e"), QStringLiteral("select 1")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains(QDir(dir.path()).filePath(QStringLiteral("nosuchdb.db")))) << run.err.toStdString();
}

// A batch holds statements one after another, ";" or not, as SQL Server splits them.
TEST_F(SqlShell, ABatchRunsItsStatementsInOrder) {
  sql({"-e", "create table t (a int)"});
  const struct {
    const char *batch;
    const char *out;
  } cases[] = {
      {"select 1 as a\nselect 2 as b", "a\n1\nb\n2\n"},
      {"select 1 as a; select 2 as b;", "a\n1\nb\n2\n"},
      {"insert into t values (1) insert into t select a + 1 from t select a from t order by a delete from t", "a\n1\n2\n"},
      {"select 1 as a union all select 2 order by a\nselect 3 as c", "a\n1\n2\nc\n3\n"},
      {"select ';' as [a;b] -- c; d\n/* ; */ select 'x' as c", "a;b\n;\nc\nx\n"},
      {";;select 1 as a;;", "a\n1\n"},
  };
  for (const auto &c : cases) {
    const Outcome run = sql({"--tabs", "-e", c.batch});
    EXPECT_EQ(run.out, c.out) << c.batch << "\n" << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 0) << c.batch;
  }
}

// A batch with variables and control of flow prints each result set and
// message as it comes, goes on after a statement's error, and a temporary
// table lives on into the next batch.
TEST_F(SqlShell, ABatchPrintsEveryResultSetAndMessage) {
  sql({"-e", "create table t (a int)"});
  const Outcome run = sql({"--tabs", "-e",
                           "declare @i int = 0\nwhile @i < 3 begin set @i += 1 insert into t values (@i) end\n"
                           "select a into #t from t\nselect a from #t order by a\n"
                           "print 'rows: ' + cast(@@rowcount as varchar)\n"
                           "if @i = 3 select @i as i else print 'not reached'\nselect nothing from t\nprint 'after'",
                           "-e", "select count(*) as n from #t"});
  EXPECT_EQ(run.out, "a\n1\n2\n3\nrows: 3\ni\n3\nafter\nn\n3\n");
  EXPECT_TRUE(run.err.contains(QStringLiteral("-e #1:7: error: Invalid column name 'nothing'"))) << run.err.toStdString();
  EXPECT_EQ(run.exitCode, 1);
}

// As on SQL Server, a batch that does not parse runs no statement at all, and
// a statement before WITH must end with ";".
TEST_F(SqlShell, ABatchThatDoesNotParseRunsNothing) {
  sql({"-e", "create table t (a int)"});
  Outcome run = sql({"-e", "insert into t values (1)\nselect from where"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains(QStringLiteral("-e #1:2: error:"))) << run.err.toStdString();
  EXPECT_EQ(rows("select count(*) as n from t"), "n\n0\n");
  run = sql({"-e", "insert into t values (1)\nwith c as (select 1 as x) select x from c"});
  EXPECT_TRUE(run.err.contains(QStringLiteral("the previous statement must be terminated with a semicolon"))) << run.err.toStdString();
  EXPECT_EQ(rows("select count(*) as n from t"), "n\n0\n");
  run = sql({"-e", "select 1 as a;\nwith c as (select 1 as x) select x from c"});
  EXPECT_FALSE(run.err.contains(QStringLiteral("semicolon"))) << run.err.toStdString();
}

TEST_F(SqlShell, TransactionsCommitAndRollBack) {
  sql({"-e", "create table t (a int)"});
  const struct {
    const char *batch;
    const char *count;
  } cases[] = {
      {"begin tran\ninsert into t values (1)\nrollback", "0"},
      {"begin transaction\ninsert into t values (1)\ncommit transaction", "1"},
      {"BEGIN TRAN one\ninsert into t values (1)\nROLLBACK TRAN one", "0"},
      {"begin tran; insert into t values (1); commit work;", "1"},
      // Nested: the inner COMMIT only counts down, ROLLBACK undoes all.
      {"begin tran\nbegin tran\ninsert into t values (1)\ncommit\nrollback", "0"},
      {"begin tran\nbegin tran\ninsert into t values (1)\ncommit\ncommit", "1"},
      // Left open at the end: rolled back, as a closed SQL Server session is.
      {"begin tran\ninsert into t values (1)", "0"},
  };
  for (const auto &c : cases) {
    sql({"-e", "delete from t"});
    const Outcome run = sql({"-e", c.batch});
    EXPECT_EQ(run.exitCode, 0) << c.batch << "\n" << run.err.toStdString();
    EXPECT_EQ(rows("select count(*) as n from t"), QStringLiteral("n\n%1\n").arg(c.count)) << c.batch;
  }
  Outcome run = sql({"-e", "commit"});
  EXPECT_TRUE(run.err.contains(QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."))) << run.err.toStdString();
  run = sql({"-e", "rollback tran"});
  EXPECT_TRUE(run.err.contains(QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."))) << run.err.toStdString();
}

// A piped script with transactions and no ";": a word that begins a
// statement ends the one before it, never taken as a table's alias.
TEST_F(SqlShell, APipedScriptKeepsItsCommittedRows) {
  sql({"-e", "create table t2 (x int) insert into t2 values (1)"});
  Outcome run = sql({}, "begin tran\ninsert into t2 (x) select x from t2\ncommit\nGO\n");
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_FALSE(run.err.contains(QStringLiteral("rolled back"))) << run.err.toStdString();
  EXPECT_EQ(rows("select count(*) as n from t2"), "n\n2\n");
  run = sql({"--tabs"}, "select count(*) as n from t2\nBEGIN TRAN\ndelete from t2\nROLLBACK\nselect count(*) as n from t2\n");
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, "n\n2\nn\n2\n");
}

// sqlcmd's ways of giving statements, and its habits in running them.
TEST_F(SqlShell, SqlcmdOptionsAndHabits) {
  const QString script = writeScript(QStringLiteral("create table t (a int)\ninsert into t values (1)\n"));
  Outcome run = sql({"-i", script});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, "(1 row affected)\n");  // CREATE TABLE tells no count
  EXPECT_EQ(run.err, QString());               // nor which database was opened, unless asked
  EXPECT_TRUE(sql({"-v", "-Q", "select 1"}).err.contains(QStringLiteral("connected to"))) << run.err.toStdString();
  // -Q runs its batch and ends without reading standard input.
  run = sql({"--tabs", "-Q", "select a from t"}, "insert into t values (2)\n");
  EXPECT_EQ(run.out, "a\n1\n");
  run = sql({}, "delete from t where a = 5\nSET NOCOUNT ON\ninsert into t values (2)\nprint 'a' + 'b'\nuse hotel\n"
                "set nocount off\ndelete from t where a = 2\n");
  EXPECT_EQ(run.out, "(0 rows affected)\nab\n(1 row affected)\n") << run.err.toStdString();
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  run = sql({"-e", "use master"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains(QStringLiteral("'master'"))) << run.err.toStdString();
  // An exit line ends the run; the batch before it is dropped, as sqlcmd drops it.
  for (const char *leave : {"exit", "QUIT", ":exit", ":Quit"}) {
    run = sql({"--tabs"}, QByteArray("select 1 as a\nGO\ninsert into t values (9)\n") + leave + "\nselect 2 as b\n");
    EXPECT_EQ(run.out, "a\n1\n") << leave;
    EXPECT_EQ(run.exitCode, 0) << leave;
  }
  EXPECT_EQ(rows("select count(*) as n from t"), "n\n1\n");
}

TEST_F(SqlShell, AScriptThatCannotBeReadSaysWhy) {
  sql({"-e", "select 1"});
  const QString missing = dir.filePath(QStringLiteral("nosuch.sql"));
  Outcome run = sql({"-i", missing});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains(QStringLiteral("cannot read %1: No such file or directory").arg(missing))) << run.err.toStdString();
  run = sql({dir.path()});
  EXPECT_TRUE(run.err.contains(QStringLiteral("cannot read %1: it is a folder").arg(dir.path()))) << run.err.toStdString();
  if (geteuid() != 0) {  // root reads any file
    const QString locked = writeScript(QStringLiteral("select 1"));
    QFile::setPermissions(locked, QFileDevice::WriteOwner);
    run = sql({locked});
    EXPECT_TRUE(run.err.contains(QStringLiteral("Permission denied"))) << run.err.toStdString();
  }
  run = sql({"-x"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.err.startsWith(QStringLiteral("sqlshell: unknown option -x\n"))) << run.err.toStdString();
}

// -b: the first error ends the run, with exit code 1; nothing after it runs,
// and an open transaction is rolled back.
TEST_F(SqlShell, StopAtTheFirstError) {
  sql({"-e", "create table t (a int)"});
  const QString script = writeScript(QStringLiteral("insert into t values (1)\nGO\ninsert into nosuch values (2)\nGO\ninsert into t values (3)\n"));
  Outcome run = sql({"-b", script, "-e", "insert into t values (4)"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(rows("select a from t order by a"), "a\n1\n");
  run = sql({"-b", "-e", "begin tran\ninsert into t values (5)\ninsert into nosuch values (6)\ncommit"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(rows("select a from t order by a"), "a\n1\n");
  // Without -b the run goes on, and the exit code still tells of the error.
  run = sql({script});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(rows("select a from t order by a"), "a\n1\n1\n3\n");
}

TEST_F(SqlShell, GoEndsABatchOnlyAloneOnALineOutsideCommentsAndStrings) {
  sql({"-e", "create table t (a int)"});
  const struct {
    const char *script;
    const char *out;
  } cases[] = {
      {"insert into t values (1)\nGO 3\nselect count(*) as n from t\ndelete from t\n", "n\n3\n"},
      {"/*\nGO\n*/ select 1 as a\n  go  \n", "a\n1\n"},
      {"/* /* */\nGO\n' */ select 1 as a\ngo\n", "a\n1\n"},  // comments nest
      {"select 'x\nGO\ny' as a\n", "a\n\"x\nGO\ny\"\n"},
      {"select 1 as [a\ngo\n]\n", "\"a\ngo\n\"\n1\n"},
      {"select 1 as a -- GO\ngo\n", "a\n1\n"},
  };
  for (const auto &c : cases) {
    const Outcome run = sql({"--csv", writeScript(QString::fromUtf8(c.script))});
    EXPECT_EQ(QString(run.out).remove(QLatin1Char('\r')), c.out) << c.script << "\n" << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 0) << c.script;
  }
  const Outcome run = sql({writeScript(QStringLiteral("select 1 as a\nGO x\nselect 2 as b\nGO\n"))});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains(QStringLiteral(":2: error: Incorrect syntax was encountered while parsing GO."))) << run.err.toStdString();
}

// CSV keeps every value as it is and tells NULL from any text; --null and
// --no-header work for every form.
TEST_F(SqlShell, NullAndValuesShowUnaltered) {
  const QString query = QStringLiteral("select null as a, '' as b, 'NULL' as c, 'x,y' as d, 'say \"hi\"' as e, "
                                       "'l1\nl2' as f, 'a\tb' as g");
  const struct {
    QStringList options;
    const char *out;
  } cases[] = {
      {{"--csv"}, "a,b,c,d,e,f,g\r\n,\"\",NULL,\"x,y\",\"say \"\"hi\"\"\",\"l1\nl2\",a\tb\r\n"},
      {{"--csv", "--no-header", "--null", "NULL"}, "NULL,\"\",\"NULL\",\"x,y\",\"say \"\"hi\"\"\",\"l1\nl2\",a\tb\r\n"},
      {{"--tabs", "--null", "\\N"}, "a\tb\tc\td\te\tf\tg\n\\N\t\tNULL\tx,y\tsay \"hi\"\tl1 l2\ta b\n"},
      {{"--tabs", "--no-header"}, "NULL\t\tNULL\tx,y\tsay \"hi\"\tl1 l2\ta b\n"},
  };
  for (const auto &c : cases) {
    const Outcome run = sql(c.options + QStringList{"-e", query});
    EXPECT_EQ(run.out, c.out) << c.options.join(' ').toStdString() << "\n" << run.err.toStdString();
  }
  const Outcome table = sql({"--null", "(null)", "-e", "select null as a union all select 'NULL'"});
  EXPECT_EQ(table.out, "a     \n------\n(null)\nNULL  \n(2 rows)\n");
}

// Rows go out as they are read: those before an error in a later row are
// printed, in every form.
TEST_F(SqlShell, RowsAreWrittenAsTheyAreRead) {
  sql({"-e", "create table t (a int) insert into t values (1) insert into t values (2) insert into t values (3)"});
  // No ORDER BY: sorting would compute every row before the first is read.
  const QString query = QStringLiteral("select a, 6 / (3 - a) as b from t");
  const struct {
    QStringList options;
    const char *out;
  } cases[] = {
      {{"--tabs"}, "a\tb\n1\t3\n2\t6\n"},
      {{"--csv"}, "a,b\r\n1,3\r\n2,6\r\n"},
      {{}, "a | b\n--+--\n1 | 3\n2 | 6\n"},
  };
  for (const auto &c : cases) {
    const Outcome run = sql(c.options + QStringList{"-e", query});
    EXPECT_EQ(run.out, c.out) << c.options.join(' ').toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("Divide by zero error encountered."))) << run.err.toStdString();
  }
}

TEST_F(SqlShell, InformationSchemaListsTablesAndColumnsWithTheirTSqlTypes) {
  sql({"-e",
       "create table guest (id int identity(1,1) primary key, name nvarchar(20) not null, note varchar(max), "
       "je money, rate decimal(18,4), n bigint, d datetime, f float)\ncreate table room (fh varchar(10))"});
  EXPECT_EQ(rows("select TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE from INFORMATION_SCHEMA.TABLES order by TABLE_NAME"),
            "TABLE_CATALOG\tTABLE_SCHEMA\tTABLE_NAME\tTABLE_TYPE\n"
            "hotel\tdbo\tguest\tBASE TABLE\n"
            "hotel\tdbo\troom\tBASE TABLE\n");
  EXPECT_EQ(rows("select COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, NUMERIC_SCALE, IS_NULLABLE "
                 "from information_schema.columns where TABLE_NAME = 'GUEST' order by ORDINAL_POSITION"),
            "COLUMN_NAME\tDATA_TYPE\tCHARACTER_MAXIMUM_LENGTH\tNUMERIC_PRECISION\tNUMERIC_SCALE\tIS_NULLABLE\n"
            "id\tint\tNULL\t10\t0\tNO\n"
            "name\tnvarchar\t20\tNULL\tNULL\tNO\n"
            "note\tvarchar\t-1\tNULL\tNULL\tYES\n"
            "je\tmoney\tNULL\t19\t4\tYES\n"
            "rate\tdecimal\tNULL\t18\t4\tYES\n"
            "n\tbigint\tNULL\t19\t0\tYES\n"
            "d\tdatetime\tNULL\tNULL\tNULL\tYES\n"
            "f\tfloat\tNULL\t53\tNULL\tYES\n");
}

// The errors met most read as SQL Server words them, the engine's text after.
TEST_F(SqlShell, CommonErrorsInSqlServerWords) {
  sql({"-e", "create table t (a int)\ncreate table k (id int not null, constraint PK_k primary key (id))\n"
             "create table u (id int primary key)\ninsert into k values (1)\ninsert into u values (1)"});
  const struct {
    const char *statement;
    const char *error;
  } cases[] = {
      {"select * from nosuch", "Invalid object name 'nosuch'. (no such table: nosuch)"},
      {"select nosuch from t", "Invalid column name 'nosuch'. (no such column: nosuch)"},
      {"select t.nosuch from t", "Invalid column name 'nosuch'."},
      {"insert into k values (1)",
       "Violation of PRIMARY KEY constraint 'PK_k'. Cannot insert duplicate key in object 'dbo.k'. (UNIQUE constraint failed: k.id)"},
      {"insert into u values (1)", "Violation of PRIMARY KEY constraint. Cannot insert duplicate key in object 'dbo.u'."},
      {"insert into k values (null)", "Cannot insert the value NULL into column 'id', table 'dbo.k'; column does not allow nulls."},
      {"create table t (b int)", "There is already an object named 't' in the database. (table t already exists)"},
  };
  for (const auto &c : cases) {
    const Outcome run = sql({"-e", c.statement});
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.error))) << c.statement << "\n" << run.err.toStdString();
  }
}

TEST_F(SqlShell, PasswordFromTheEnvironment) {
  sql({"-e", "select 1"});
  QFile logins(dir.filePath(QStringLiteral("logins.ini")));
  ASSERT_TRUE(logins.open(QIODevice::WriteOnly));
  logins.write("[Logins]\nsa=" + QCryptographicHash::hash("secret", QCryptographicHash::Sha256).toHex() + "\n");
  logins.close();
  const struct {
    const char *environment;  // SQLCMDPASSWORD, or null for none
    QStringList options;
    int exitCode;
  } cases[] = {
      {"secret", {}, 0},
      {"wrong", {}, 1},
      {nullptr, {}, 1},
      {"wrong", {"-P", "secret"}, 0},
  };
  for (const auto &c : cases) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("SQLCMDPASSWORD"));
    if (c.environment) environment.insert(QStringLiteral("SQLCMDPASSWORD"), QString::fromUtf8(c.environment));
    const Outcome run = shell(QStringList{"-U", "sa"} + c.options + QStringList{dir.path(), "hotel", "-e", "select 1"}, {}, environment);
    EXPECT_EQ(run.exitCode, c.exitCode) << (c.environment ? c.environment : "(none)") << "\n" << run.err.toStdString();
    if (c.exitCode != 0) {
      EXPECT_TRUE(run.err.contains(QStringLiteral("Login failed for user 'sa'."))) << run.err.toStdString();
    }
  }
}

// The shell run at a terminal (a pseudo-terminal), without SQLCMDPASSWORD.
class AtATerminal {
 public:
  explicit AtATerminal(const QList<QByteArray> &arguments) {
    child_ = forkpty(&terminal_, nullptr, nullptr, nullptr);
    if (child_ != 0) return;
    setenv("TERM", "dumb", 1);
    unsetenv("SQLCMDPASSWORD");
    std::vector<char *> argv{const_cast<char *>(SQLSHELL_PROGRAM)};
    for (const QByteArray &argument : arguments) argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);
    execv(SQLSHELL_PROGRAM, argv.data());
    _exit(127);
  }
  ~AtATerminal() {
    if (exitStatus() < 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    close(terminal_);
  }
  void type(const char *keys) { ASSERT_EQ(write(terminal_, keys, strlen(keys)), static_cast<ssize_t>(strlen(keys))); }
  // Reads until `wanted` has been seen `times` times or ten seconds have passed.
  const QByteArray &readUntil(const QByteArray &wanted, int times = 1) {
    QElapsedTimer timer;
    timer.start();
    while (seen.count(wanted) < times && timer.elapsed() < 10000) {
      pollfd ready{terminal_, POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) continue;
      char buffer[4096];
      const ssize_t got = read(terminal_, buffer, sizeof buffer);
      if (got <= 0) break;
      seen.append(buffer, got);
    }
    return seen;
  }
  // The exit status once the shell has ended (waiting up to ten seconds); -1 if it has not.
  int exitStatus() {
    int status = 0;
    for (int i = 0; i < 100 && !ended_; ++i) {
      if (waitpid(child_, &status, WNOHANG) == child_) {
        ended_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      } else {
        QThread::msleep(100);
      }
    }
    return ended_ ? status_ : -1;
  }
  QByteArray seen;

 private:
  pid_t child_ = -1;
  int terminal_ = -1;
  bool ended_ = false;
  int status_ = -1;
};

// At a terminal the shell prompts as sqlcmd does, runs a batch at its GO line
// and keeps the lines typed as history (Ctrl-P brings the one before back).
TEST_F(SqlShell, AtATerminalPromptsAndRunsEachBatchAtGo) {
  sql({"-e", "select 1"});
  AtATerminal shell({dir.path().toLocal8Bit(), "hotel"});
  shell.readUntil("1> ");
  shell.type("select 7 as a\r");
  shell.readUntil("2> ");
  EXPECT_FALSE(shell.seen.contains("(1 row)")) << shell.seen.toStdString();  // nothing runs before GO
  shell.type("GO\r");
  shell.readUntil("(1 row)");
  shell.readUntil("1> ", 2);
  shell.type("\x10\x10\r");  // two lines back: "select 7 as a"
  shell.readUntil("2> ", 2);
  shell.type("go\r");
  shell.readUntil("(1 row)", 2);
  EXPECT_EQ(shell.seen.count("(1 row)"), 2) << shell.seen.toStdString();
  shell.type("exit\r");
  EXPECT_EQ(shell.exitStatus(), 0) << shell.seen.toStdString();
}

// The end of input (Ctrl-D) runs the batch typed so far, as sqlcmd does.
TEST_F(SqlShell, AtATerminalTheEndOfInputRunsTheBatchTyped) {
  sql({"-e", "select 1"});
  AtATerminal shell({dir.path().toLocal8Bit(), "hotel"});
  shell.readUntil("1> ");
  shell.type("select 8 as b\r");
  shell.readUntil("2> ");
  shell.type("\x04");
  shell.readUntil("(1 row)");
  EXPECT_TRUE(shell.seen.contains("(1 row)")) << shell.seen.toStdString();
  EXPECT_EQ(shell.exitStatus(), 0) << shell.seen.toStdString();
}

// A login named without a password, none in the environment: the shell asks
// for it at the terminal, and does not echo it.
TEST_F(SqlShell, AtATerminalAsksForThePassword) {
  sql({"-e", "select 1"});
  QFile logins(dir.filePath(QStringLiteral("logins.ini")));
  ASSERT_TRUE(logins.open(QIODevice::WriteOnly));
  logins.write("[Logins]\nsa=" + QCryptographicHash::hash("secret", QCryptographicHash::Sha256).toHex() + "\n");
  logins.close();
  for (const char *typed : {"secret", "wrong"}) {
    AtATerminal shell({"-U", "sa", dir.path().toLocal8Bit(), "hotel", "-Q", "select 5 as c"});
    shell.readUntil("Password: ");
    shell.type(typed);
    shell.type("\r");
    const bool right = std::strcmp(typed, "secret") == 0;
    shell.readUntil(right ? "(1 row)" : "Login failed");
    EXPECT_FALSE(shell.seen.contains(typed)) << shell.seen.toStdString();
    EXPECT_EQ(shell.exitStatus(), right ? 0 : 1) << shell.seen.toStdString();
  }
}

}  // namespace
