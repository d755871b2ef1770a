// The SQL shell's command line, read as sqlcmd reads its options.

#include <gtest/gtest.h>

#include "tools/sqlshell/options.h"

namespace tools {
namespace {

// A source as "kind:name" ("script:a.sql", "stdin:<stdin>", "inline:-Q=select 1").
QStringList sourcesOf(const ShellOptions &o) {
  QStringList out;
  for (const ShellSource &s : o.sources) {
    switch (s.kind) {
      case ShellSource::Kind::Script: out << QStringLiteral("script:") + s.name; break;
      case ShellSource::Kind::StandardInput: out << QStringLiteral("stdin:") + s.name; break;
      case ShellSource::Kind::Inline: out << QStringLiteral("inline:%1=%2").arg(s.name, s.text); break;
    }
  }
  return out;
}

TEST(SqlShellOptions, SourcesInTheOrderGiven) {
  const struct {
    QStringList arguments;
    QStringList sources;
  } cases[] = {
      {{"dir", "db"}, {"stdin:<stdin>"}},
      {{"dir", "db", "-"}, {"stdin:<stdin>"}},
      {{"-i", "a.sql", "dir", "db"}, {"script:a.sql"}},
      {{"dir", "db", "-ib.sql", "c.sql"}, {"script:b.sql", "script:c.sql"}},
      {{"dir", "db", "-Q", "select 1"}, {"inline:-Q=select 1"}},
      {{"dir", "db", "-Qselect 2"}, {"inline:-Q=select 2"}},
      {{"dir", "db", "a.sql", "-e", "select 1", "-", "-e", "select 2"},
       {"script:a.sql", "inline:-e #1=select 1", "stdin:<stdin>", "inline:-e #2=select 2"}},
  };
  for (const auto &c : cases) {
    const ParsedShellOptions parsed = parseShellOptions(c.arguments);
    EXPECT_EQ(parsed.error, QString()) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(sourcesOf(parsed.options), c.sources) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(parsed.options.folder, QStringLiteral("dir"));
    EXPECT_EQ(parsed.options.database, QStringLiteral("db"));
  }
}

TEST(SqlShellOptions, LoginFormAndFlags) {
  ParsedShellOptions parsed = parseShellOptions({"-Usa", "-P", "secret", "--csv", "--no-header", "--null", "-", "-b", "-v",
                                                 "--jet", "--create", "sqlite:dir", "db"});
  ASSERT_EQ(parsed.error, QString());
  const ShellOptions &o = parsed.options;
  EXPECT_EQ(o.user, QStringLiteral("sa"));
  EXPECT_EQ(o.password, QStringLiteral("secret"));
  EXPECT_EQ(o.form.kind, OutputForm::Kind::Csv);
  EXPECT_FALSE(o.form.header);
  EXPECT_EQ(o.form.null, QStringLiteral("-"));
  EXPECT_TRUE(o.stopAtError && o.verbose && o.create);
  EXPECT_EQ(o.dialect, db::Dialect::Jet);
  EXPECT_EQ(o.folder, QStringLiteral("dir"));
  // Nothing given: no login, no password (the environment or a prompt decides).
  parsed = parseShellOptions({"dir", "db"});
  EXPECT_FALSE(parsed.options.user || parsed.options.password || parsed.options.verbose);
  // An empty password given is one.
  EXPECT_EQ(parseShellOptions({"-U", "sa", "-P", "", "dir", "db"}).options.password, QString(""));
}

TEST(SqlShellOptions, WrongCommandLinesAreNamed) {
  const struct {
    QStringList arguments;
    const char *error;
  } cases[] = {
      {{"-x", "dir", "db"}, "unknown option -x"},
      {{"dir", "db", "--tab"}, "unknown option --tab"},
      {{"dir", "db", "-bv"}, "unknown option -bv"},
      {{"dir", "db", "-i"}, "-i needs a value"},
      {{"dir", "db", "-Q"}, "-Q needs a value"},
      {{"dir"}, "FOLDER and DATABASE are needed"},
      {{"-e", "select 1"}, "FOLDER and DATABASE are needed"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(parseShellOptions(c.arguments).error, QString::fromUtf8(c.error)) << c.arguments.join(' ').toStdString();
  }
}

}  // namespace
}  // namespace tools
