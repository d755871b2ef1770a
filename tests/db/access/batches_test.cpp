// T-SQL batches on the embedded engine: variables, control of flow, EXEC of
// built text and temporary tables, with the examples and answers of SQL
// Server's pages on them ("DECLARE @local_variable", "SET @local_variable",
// "SELECT @local_variable", "WHILE", "IF...ELSE", "@@ROWCOUNT",
// "sp_executesql"), on small tables of their own.

#include <gtest/gtest.h>

#include <QStringList>

#include "db/core/error.h"
#include "statement_cases.h"
#include "temp_database.h"

namespace {

// Everything a batch gives, in its order: each result set's rows as
// statement_cases::rowsText writes them, "(n)" for rows changed, "print:"
// and its text; " / " between them; an error as "error:" and its text.
std::string batchText(db::Connection &connection, const char *sql) {
  QStringList parts;
  QStringList rows;
  db::Connection::BatchReader reader;
  reader.rows.columns = [&](const std::vector<db::Column> &) { rows.clear(); };
  reader.rows.row = [&](const std::vector<QVariant> &row) {
    QStringList fields;
    for (const QVariant &v : row) fields << (v.isNull() ? QStringLiteral("<null>") : v.toString());
    rows << fields.join(QLatin1Char('|'));
  };
  reader.resultEnd = [&] { parts << rows.join(QLatin1Char(';')); };
  reader.affected = [&](int n) { parts << QStringLiteral("(%1)").arg(n); };
  reader.message = [&](const QString &text) { parts << QStringLiteral("print:") + text; };
  reader.error = [&](const db::Error &e) { parts << QStringLiteral("error:") + e.message(); };
  connection.runBatch(QString::fromUtf8(sql), reader);
  return parts.join(QStringLiteral(" / ")).toStdString();
}

class Batches : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char *sql : {
             "create table Person (LastName varchar(30), FirstName varchar(30), Phone varchar(20))",
             "insert into Person values ('Manchester', 'Ann', '1-1'), ('Manek', 'Bo', '2-2'), ('Smith', 'Cy', '3-3'), "
             "('O''Neil', 'Di', '4-4'), ('Manzanares', 'Ed', '5-5')",
             "create table Store (CustomerID int, Name nvarchar(30))",
             "insert into Store values (1, N'Bike World'), (2, N'Wheels')",
             "create table Product (ProductID int, ListPrice money)",
             "insert into Product values (1, 50), (2, 100), (3, 150)",
             "create table Employee (BusinessEntityID int, JobTitle varchar(30))",
             "insert into Employee values (108, 'Buyer'), (109, 'Chief Executive Officer')",
             "create table Item (id int identity(1,1), name nvarchar(10))",
             "insert into Item (name) values (N'beer'), (N'room'), (N'tea')",
             "create table Sale (name nvarchar(10), amount money)",
             "insert into Sale values (N'room', 300), (N'tea', 5), (N'room', 280), (N'beer', 12.5), (N'tea', 4)",
         }) {
      db.connection().execute(QString::fromUtf8(sql));
    }
  }
  std::string batch(const char *sql) { return batchText(db.connection(), sql); }
  void expectCases(const char *source, const std::vector<statement_cases::Case> &cases) {
    SCOPED_TRACE(source);
    statement_cases::expectAnswers(cases, [this](const char *sql) { return batch(sql); });
  }
  TempDatabase db;
};

TEST_F(Batches, DeclareAndSetGiveVariablesOfTheirType) {
  expectCases("DECLARE @local_variable; SET @local_variable", {
      {"DECLARE @find varchar(30); SET @find = 'Man%';\n"
       "SELECT LastName, FirstName, Phone FROM Person WHERE LastName LIKE @find ORDER BY LastName",
       "Manchester|Ann|1-1;Manek|Bo|2-2;Manzanares|Ed|5-5"},
      {"DECLARE @find varchar(30) = 'Man%'; SELECT count(*) FROM Person WHERE LastName LIKE @find", "3"},
      {"DECLARE @myVar char(20); SET @myVar = 'This is a test'; SELECT @myVar", "This is a test      "},
      {"DECLARE @NewBalance int; SET @NewBalance = 10; SET @NewBalance = @NewBalance * 10; SELECT @NewBalance", "100"},
      {"DECLARE @NewBalance int = 10; SET @NewBalance *= 10; SET @NewBalance += 5; SELECT @NewBalance", "105"},
      // Without a length a text variable holds one character; a number is cut to the type.
      {"DECLARE @c varchar; SET @c = 'abc'; SELECT @c", "a"},
      {"DECLARE @i int = 7.9, @d decimal(5,2) = 1.005; SELECT @i, @d", "7|1.01"},
      {"DECLARE @x int; SELECT @x", "<null>"},
      {"DECLARE @day datetime = '2024-05-02'; SELECT datediff(day, @day, '2024-05-09'), "
       "convert(varchar(23), dateadd(day, 1, @day), 121)",
       "7|2024-05-03 00:00:00.000"},
      // A value is a value: bound, never pasted into the statement.
      {"DECLARE @n varchar(30) = 'O''Neil'; SELECT count(*) FROM Person WHERE LastName = @n", "1"},
      {"DECLARE @n varchar(30) = ''' or 1=1 --'; SELECT count(*) FROM Person WHERE LastName = @n", "0"},
  });
}

TEST_F(Batches, SelectAssignsTheLastRowAndNoRowLeavesTheValue) {
  expectCases("SELECT @local_variable", {
      {"DECLARE @var1 nvarchar(30); SELECT @var1 = 'Generic Name';\n"
       "SELECT @var1 = Name FROM Store WHERE CustomerID = 1000;\nSELECT @var1 AS 'Company Name'",
       "Generic Name"},
      {"DECLARE @var1 nvarchar(30); SELECT @var1 = 'Generic Name';\n"
       "SELECT @var1 = (SELECT Name FROM Store WHERE CustomerID = 1000);\nSELECT @var1 AS 'Company Name'",
       "<null>"},
      {"DECLARE @a int, @b nvarchar(30); SELECT @a = CustomerID, @b = Name FROM Store ORDER BY CustomerID; SELECT @a, @b",
       "2|Wheels"},
  });
}

TEST_F(Batches, ControlOfFlow) {
  expectCases("WHILE; IF...ELSE; @@ROWCOUNT; RETURN", {
      {"WHILE (SELECT AVG(ListPrice) FROM Product) < 300\nBEGIN\n"
       "  UPDATE Product SET ListPrice = ListPrice * 2\n  SELECT MAX(ListPrice) FROM Product\n"
       "  IF (SELECT MAX(ListPrice) FROM Product) > 500\n    BREAK\n  ELSE\n    CONTINUE\nEND\n"
       "PRINT 'Too much for the market to bear';",
       "(3) / 300 / (3) / 600 / print:Too much for the market to bear"},
      // The page's example asks DATENAME, whose names the engine refuses; with
      // SQL Server's default DATEFIRST 7, Sunday is day 1 and Saturday day 7.
      {"IF DATEPART(weekday, '20240504') IN (1, 7) SELECT 'Weekend'; ELSE SELECT 'Weekday';", "Weekend"},
      {"IF DATEPART(weekday, '20240506') IN (1, 7) SELECT 'Weekend'; ELSE SELECT 'Weekday';", "Weekday"},
      {"UPDATE Employee SET JobTitle = N'Executive' WHERE BusinessEntityID = 123456789\n"
       "IF @@ROWCOUNT = 0\nPRINT 'Warning: No rows were updated';",
       "(0) / print:Warning: No rows were updated"},
      // A condition that is unknown does not hold.
      {"DECLARE @x int; IF @x = 1 PRINT 'yes' ELSE PRINT 'no'", "print:no"},
      {"DECLARE @n int = 2 -- two\nIF @n > 1 -- more than one\n  PRINT 'big' -- said\nELSE PRINT 'small'", "print:big"},
      {"DECLARE @i int = 0, @s varchar(20) = ''\nWHILE @i < 6 BEGIN SET @i += 1 IF @i % 2 = 0 CONTINUE SET @s = @s + "
       "cast(@i as varchar) END\nSELECT @s, @@ROWCOUNT",
       "135|1"},
      {"IF EXISTS (SELECT * FROM Person WHERE LastName = 'Smith') BEGIN PRINT 'found' PRINT 'twice' END", "print:found / print:twice"},
      {"PRINT 'a'; RETURN; PRINT 'b'", "print:a"},
      {"SET NOCOUNT ON; UPDATE Product SET ListPrice = ListPrice; SELECT @@ROWCOUNT; SET NOCOUNT OFF; SELECT @@ROWCOUNT", "3 / 0"},
      {"SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED SET ANSI_WARNINGS ON SELECT count(*) FROM Person", "5"},
      {"BEGIN TRAN; DELETE FROM Person; SELECT @@TRANCOUNT; ROLLBACK; SELECT count(*), @@TRANCOUNT FROM Person",
       "(5) / 1 / 5|0"},
      {"INSERT INTO Item (name) VALUES (N'wine'); SELECT SCOPE_IDENTITY(), @@IDENTITY", "(1) / 4|4"},
  });
}

// Running the text a batch builds is the job of EXEC; it runs as a batch of
// its own, under the same translation as any statement.
TEST_F(Batches, ExecRunsBuiltText) {
  expectCases("sp_executesql; EXECUTE", {
      {"EXECUTE sp_executesql N'SELECT JobTitle FROM Employee WHERE BusinessEntityID = @level', N'@level tinyint', "
       "@level = 109;",
       "Chief Executive Officer"},
      {"DECLARE @q nvarchar(200) = N'SELECT count(*) FROM Person WHERE LastName LIKE @p'; "
       "EXEC sp_executesql @q, N'@p varchar(10)', 'Man%'",
       "3"},
      {"DECLARE @cols nvarchar(max), @sql nvarchar(max)\n"
       "SELECT @cols = stuff((SELECT ',[' + name + ']' FROM Item ORDER BY name FOR XML PATH('')), 1, 1, '')\n"
       "SET @sql = N'SELECT ' + @cols + N' FROM (SELECT name, amount FROM Sale) s PIVOT (sum(amount) FOR name IN (' + "
       "@cols + N')) p'\nEXEC (@sql)",
       "12.5|580|9"},
      // A type in the parameters' text is a type's name, whatever it holds.
      {"EXEC sp_executesql N'SELECT @p', N'@p [int)) DELETE FROM Person --]', @p = 1; SELECT count(*) FROM Person",
       "error:unsupported type 'int)) DELETE FROM Person --' in conversion at 1:8 / 5"},
      // The built text sees none of the batch's variables.
      {"DECLARE @x int = 1; EXEC ('SELECT @x')", "error:Must declare the scalar variable \"@x\". at 1:8"},
      // A DECLARE in a loop is made once: its value stays from one pass to the next.
      {"DECLARE @i int = 0 WHILE @i < 3 BEGIN DECLARE @sum int SET @sum = isnull(@sum, 0) + 10 SET @i += 1 END "
       "SELECT @sum",
       "30"},
  });
}

TEST_F(Batches, TryCatchGivesTheErrorToTheCatchBlock) {
  expectCases("TRY...CATCH; ERROR_NUMBER; ERROR_MESSAGE", {
      {"BEGIN TRY\n    -- Generate a divide-by-zero error.\n    SELECT 1/0;\nEND TRY\nBEGIN CATCH\n"
       "    SELECT ERROR_NUMBER() AS ErrorNumber;\nEND CATCH;",
       "8134"},
      {"BEGIN TRY\n    SELECT 1/0;\nEND TRY\nBEGIN CATCH\n    SELECT ERROR_MESSAGE() AS ErrorMessage;\nEND CATCH;",
       "Divide by zero error encountered."},
      {"BEGIN TRY\n  SELECT 1/0;\nEND TRY\nBEGIN CATCH\n  SELECT ERROR_NUMBER(), ERROR_SEVERITY(), ERROR_STATE(), "
       "ERROR_PROCEDURE(), ERROR_LINE(), ERROR_MESSAGE();\nEND CATCH;",
       "8134|16|1|<null>|2|Divide by zero error encountered."},
      // Outside a CATCH block the functions give NULL; the statements after
      // the error in the TRY block do not run.
      {"SELECT ERROR_NUMBER(), ERROR_MESSAGE()", "<null>|<null>"},
      {"BEGIN TRY DECLARE @n int SET @n = 2/0 PRINT 'This will not execute' END TRY BEGIN CATCH PRINT 'caught' END CATCH",
       "print:caught"},
      // A CATCH block within a CATCH block reads its own error, then the outer one's again.
      {"BEGIN TRY SELECT 1/0 END TRY BEGIN CATCH\n"
       "  BEGIN TRY SELECT CAST('abc' AS int) END TRY BEGIN CATCH PRINT ERROR_NUMBER() END CATCH\n"
       "  PRINT ERROR_NUMBER()\nEND CATCH",
       "print:245 / print:8134"},
      // An error in the text EXEC runs is caught; a name that resolves to
      // nothing in the TRY block's own statements is not, as SQL Server finds
      // it when it compiles the statement.
      {"BEGIN TRY EXEC ('SELECT * FROM NonexistentTable') END TRY BEGIN CATCH SELECT ERROR_NUMBER() END CATCH", "208"},
      {"BEGIN TRY SELECT * FROM NonexistentTable END TRY BEGIN CATCH SELECT ERROR_NUMBER() END CATCH",
       "error:Invalid object name 'NonexistentTable'. (no such table: NonexistentTable)"},
  });
}

TEST_F(Batches, TemporaryTablesLiveForTheConnection) {
  EXPECT_EQ(batch("SELECT LastName INTO #names FROM Person WHERE LastName LIKE 'Man%'\n"
                  "INSERT INTO #names VALUES ('Zed')"),
            "(3) / (1)");
  EXPECT_EQ(batch("SELECT count(*) FROM #names"), "4");
  const std::unique_ptr<db::Connection> other = db.connect(db::Dialect::TSql);
  EXPECT_EQ(batchText(*other, "SELECT count(*) FROM #names").rfind("error:Invalid object name '#names'.", 0), 0u);
  EXPECT_EQ(batch("DROP TABLE #names; CREATE TABLE #names (n int); SELECT count(*) FROM #names"), "0");
  // The page "OBJECT_ID (Transact-SQL)": a temporary table is found in tempdb.
  const char *dropFirst =
      "IF OBJECT_ID(N'tempdb..#names') IS NOT NULL DROP TABLE #names\n"
      "SELECT LastName INTO #names FROM Person WHERE LastName LIKE 'S%' SELECT count(*) FROM #names";
  EXPECT_EQ(batch(dropFirst), "(1) / 1");
  EXPECT_EQ(batch(dropFirst), "(1) / 1");
  EXPECT_EQ(batch("SELECT OBJECT_ID('#names'), OBJECT_ID(N'dbo.Person', N'V'), OBJECT_ID('nothing') + 0, "
                  "CASE WHEN OBJECT_ID(N'dbo.Person', N'U') > 0 AND OBJECT_ID('tempdb.dbo.#names') > 0 THEN 'both' END"),
            "<null>|<null>|<null>|both");
}

// A table variable lives for its batch, in the batch that declares it alone.
TEST_F(Batches, TableVariablesHoldRowsForTheirBatch) {
  EXPECT_EQ(batch("DECLARE @t TABLE (id int NOT NULL, name varchar(10));\n"
                  "INSERT INTO @t VALUES (1, 'a'), (2, 'b');\nSELECT name FROM @t WHERE id = 2;\n"
                  "UPDATE @t SET name = 'c' WHERE id = 1;\nSELECT t.name, p.LastName FROM @t t "
                  "JOIN Person p ON p.LastName LIKE 'Man%' AND t.id = 1 ORDER BY p.LastName;\n"
                  "DELETE FROM @t; SELECT count(*) FROM @t"),
            "(2) / b / (1) / c|Manchester;c|Manek;c|Manzanares / (2) / 0");
  EXPECT_EQ(batch("DECLARE @i int = 0 WHILE @i < 2 BEGIN DECLARE @u TABLE (n int) INSERT INTO @u VALUES (@i) SET @i += 1 END "
                  "SELECT count(*) FROM @u"),
            "(1) / (1) / 2");
  EXPECT_EQ(batch("SELECT count(*) FROM sqlite_temp_master WHERE type = 'table'"), "0");
  EXPECT_EQ(batch("DECLARE @t TABLE (a int) EXEC ('SELECT * FROM @t')").rfind("error:Must declare", 0), 0u);
}

TEST_F(Batches, ErrorsOfAStatementLetTheBatchGoOnAndNameTheirLine) {
  db::Connection::BatchReader reader;
  std::vector<int> lines;
  QStringList messages;
  reader.error = [&](const db::Error &e) {
    lines.push_back(e.position().line);
    messages << e.message();
  };
  reader.message = [&](const QString &text) { messages << text; };
  db.connection().runBatch(QStringLiteral("PRINT 'one'\n\nSELECT nothing FROM Person\nPRINT 'two'\nSELECT 1 / 0"), reader);
  EXPECT_EQ(lines, (std::vector<int>{3, 5}));
  ASSERT_EQ(messages.size(), 4);
  EXPECT_EQ(messages[1].left(28), "Invalid column name 'nothing");
  EXPECT_EQ(messages[3], "Divide by zero error encountered.");
  // Without a reader of errors, the first one ends the batch.
  statement_cases::expectRefused("PRINT 'one' SELECT nothing FROM Person", "nothing",
                                 [&](const char *sql) { db.connection().selectBatch(QString::fromUtf8(sql)); });
}

TEST_F(Batches, WhatIsNotRunIsRefusedByNameAndNothingRuns) {
  const struct {
    const char *sql;
    const char *named;
  } cases[] = {
      {"THROW 50000, 'x', 1", "THROW"},
      {"SELECT @@ERROR", "@@error is not supported"},
      {"DECLARE c CURSOR FOR SELECT 1", "only scalar variables"},
      {"DECLARE @s varchar(100) = ''; SELECT @s = @s + LastName FROM Person", "gathers @s over its rows"},
      {"GOTO done", "GOTO"},
      {"RAISERROR('x', 16, 1)", "RAISERROR"},
      {"SET XACT_ABORT ON", "SET XACT_ABORT ON is not supported"},
      {"DECLARE @a int, @a int", "already been declared"},
      {"IF 1 = 0 BEGIN DECLARE @a int END ELSE SELECT @b", "Must declare the scalar variable \"@b\""},
      {"SELECT @a DECLARE @a int", "Must declare the scalar variable \"@a\""},
  };
  for (const auto &c : cases) {
    statement_cases::expectRefused(c.sql, c.named, [&](const char *sql) {
      db.connection().selectBatch(QStringLiteral("DELETE FROM Person\n") + QString::fromUtf8(sql));
    });
  }
  EXPECT_EQ(statement_cases::rowsText(db.connection(), "select count(*) from Person"), "5");
}

// The programs' own statements are single: a second statement, or a
// variable, is refused there as before.
TEST_F(Batches, TheProgramsStatementsStaySingle) {
  auto select = [&](const char *sql) { db.connection().select(QString::fromUtf8(sql)); };
  statement_cases::expectRefused("select 1 select 2", "several statements", select);
  statement_cases::expectRefused("declare @a int", "unsupported statement", select);
  statement_cases::expectRefused("select @a", "variable @a", select);
}

// A report opens the first result set of its batch, as SQL Server's provider
// does under SET NOCOUNT ON.
TEST_F(Batches, AReportOpensTheFirstResultSet) {
  const db::ResultSet result = db.connection().selectBatch(QStringLiteral(
      "SET NOCOUNT ON DECLARE @n int SELECT @n = count(*) FROM Person UPDATE Product SET ListPrice = 1\n"
      "SELECT @n AS people, 'x' AS mark SELECT 2"));
  ASSERT_EQ(result.columnCount(), 2);
  EXPECT_EQ(result.columns()[0].name, "people");
  ASSERT_EQ(result.rowCount(), 1);
  EXPECT_EQ(result.field(0, 0).asInteger(), 5);
  EXPECT_EQ(statement_cases::rowsText(db.connection(), "select sum(ListPrice) from Product"), "3");
  // A report's batch does not leave the connection in a transaction of its own.
  statement_cases::expectRefused("BEGIN TRAN DELETE FROM Person SELECT 1", "left a transaction open", [&](const char *sql) {
    db.connection().selectBatch(QString::fromUtf8(sql));
  });
  statement_cases::expectRefused("BEGIN TRAN DELETE FROM Person SELECT nothing FROM Person", "nothing",
                                 [&](const char *sql) { db.connection().selectBatch(QString::fromUtf8(sql)); });
  EXPECT_FALSE(db.connection().inTransaction());
  EXPECT_EQ(statement_cases::rowsText(db.connection(), "select count(*) from Person"), "5");
  EXPECT_EQ(batch("BEGIN TRAN COMMIT SELECT @@TRANCOUNT"), "0");
}

}  // namespace
