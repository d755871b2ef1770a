#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/gbk.h"
#include "platform/inifile.h"

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  QString write(const QByteArray &bytes) {
    const QString path = dir.filePath(QStringLiteral("Setting.ini"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  QByteArray contents(const QString &path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }
  QTemporaryDir dir;
};

struct ReadCase {
  const char *name;
  QByteArray file;
  const char *section;
  const char *key;
  QString expected;
};

TEST_F(IniFileTest, ReadsByTheWindowsRules) {
  const QByteArray gbkValue = platform::toGbk(QStringLiteral("酒店数据"));
  const ReadCase cases[] = {
      {"section in lower case", "[main]\r\nDbPswEncry=1\r\n", "Main", "DbPswEncry", "1"},
      {"key in lower case", "[FrmMain]\r\nstrdbpsw=ABC\r\n", "FrmMain", "StrDbPsw", "ABC"},
      {"blanks around key and value", "[FrmMain]\r\n  StrDbName  =   hotel  \r\n", "FrmMain", "StrDbName", "hotel"},
      {"blanks around the section name", "[ FrmMain ]\nStrDbName=x\n", "FrmMain", "StrDbName", "x"},
      {"LF line ends", "[FrmMain]\nStrDbServer=.\\sql\n", "FrmMain", "StrDbServer", ".\\sql"},
      {"first of two equal keys wins", "[Main]\nNetPort=1\nnetport=2\n", "Main", "NetPort", "1"},
      {"first of two equal sections wins", "[Main]\nA=1\n[MAIN]\nA=2\n", "Main", "A", "1"},
      {"key of another section is not read", "[Other]\nA=1\n[Main]\nB=2\n", "Main", "A", "default"},
      {"enclosing quotes are dropped", "[Main]\nA=\" x \"\n", "Main", "A", " x "},
      {"equals sign inside the value", "[Main]\nA=b=c\n", "Main", "A", "b=c"},
      {"empty value is not the default", "[Main]\nA=\n", "Main", "A", ""},
      {"GBK value", "[FrmMain]\r\nStrDbName=" + gbkValue + "\r\n", "FrmMain", "StrDbName", QStringLiteral("酒店数据")},
      {"missing key", "[Main]\nA=1\n", "Main", "B", "default"},
      {"missing section", "[Main]\nA=1\n", "FrmMain", "A", "default"},
  };
  for (const ReadCase &c : cases) {
    platform::IniFile ini(write(c.file));
    EXPECT_EQ(ini.readString(QLatin1String(c.section), QLatin1String(c.key), QStringLiteral("default")), c.expected)
        << c.name;
  }
}

TEST_F(IniFileTest, MissingFileReadsAsDefault) {
  platform::IniFile ini(dir.filePath(QStringLiteral("none.ini")));
  EXPECT_EQ(ini.readString(QStringLiteral("FrmMain"), QStringLiteral("StrDbName"), QStringLiteral("d")), "d");
  EXPECT_EQ(ini.readInteger(QStringLiteral("Main"), QStringLiteral("NetPort"), 8071), 8071);
}

TEST_F(IniFileTest, ReadsIntegersOrTheDefault) {
  platform::IniFile ini(write("[Main]\nNetPort=8080\nBad=80x\nHex=0x10\nNeg=-3\nBlank=\n"));
  EXPECT_EQ(ini.readInteger(QStringLiteral("main"), QStringLiteral("netport"), 8071), 8080);
  EXPECT_EQ(ini.readInteger(QStringLiteral("Main"), QStringLiteral("Bad"), 8071), 8071);
  EXPECT_EQ(ini.readInteger(QStringLiteral("Main"), QStringLiteral("Hex"), 0), 16);
  EXPECT_EQ(ini.readInteger(QStringLiteral("Main"), QStringLiteral("Neg"), 0), -3);
  EXPECT_EQ(ini.readInteger(QStringLiteral("Main"), QStringLiteral("Blank"), 7), 7);
}

TEST_F(IniFileTest, WriteKeepsCommentsAndOtherKeys) {
  const QString path = write(
      "; settings of the hotel\r\n[FrmMain]\r\nStrDbServer=.\r\n; the password\r\nstrdbpsw=old\r\nStrDbUser=sa\r\n\r\n"
      "[Main]\r\nNetPort=8071\r\n");
  platform::IniFile ini(path);
  ini.writeString(QStringLiteral("frmmain"), QStringLiteral("StrDbPsw"), QStringLiteral("NEW"));
  EXPECT_EQ(contents(path),
            "; settings of the hotel\r\n[FrmMain]\r\nStrDbServer=.\r\n; the password\r\nStrDbPsw=NEW\r\nStrDbUser=sa\r\n\r\n"
            "[Main]\r\nNetPort=8071\r\n");
}

TEST_F(IniFileTest, WriteAddsKeyAtTheEndOfItsSection) {
  const QString path = write("[FrmMain]\nStrDbServer=.\n\n[Main]\nNetPort=8071\n");
  platform::IniFile ini(path);
  ini.writeInteger(QStringLiteral("FrmMain"), QStringLiteral("dbtype"), 0);
  EXPECT_EQ(contents(path), "[FrmMain]\nStrDbServer=.\ndbtype=0\n\n[Main]\nNetPort=8071\n");
}

TEST_F(IniFileTest, WriteCreatesMissingFileAndSection) {
  const QString path = dir.filePath(QStringLiteral("Setting.ini"));
  platform::IniFile ini(path);
  ini.writeString(QStringLiteral("Main"), QStringLiteral("DbPswEncry"), QStringLiteral("1"));
  ini.writeString(QStringLiteral("FrmMain"), QStringLiteral("StrDbName"), QStringLiteral("酒店"));
  EXPECT_EQ(contents(path), "[Main]\r\nDbPswEncry=1\r\n\r\n[FrmMain]\r\nStrDbName=" +
                                platform::toGbk(QStringLiteral("酒店")) + "\r\n");
  EXPECT_EQ(ini.readString(QStringLiteral("FRMMAIN"), QStringLiteral("strdbname"), QString()), QStringLiteral("酒店"));
}

// Bytes that are no GBK (a value another program wrote in its own code page),
// a last line without its line end: all stay as they were but the one key.
TEST_F(IniFileTest, WriteChangesOnlyTheBytesOfItsKey) {
  const QByteArray notGbk = "StrDbName=\xff\x80\xfe\r\n";
  const QString path = write("[FrmMain]\r\n" + notGbk + "StrDbPsw=old\r\n[Main]\r\nNote=\x81");
  platform::IniFile ini(path);
  ini.writeString(QStringLiteral("FrmMain"), QStringLiteral("StrDbPsw"), QStringLiteral("NEW"));
  EXPECT_EQ(contents(path), "[FrmMain]\r\n" + notGbk + "StrDbPsw=NEW\r\n[Main]\r\nNote=\x81");
  ini.writeString(QStringLiteral("Main"), QStringLiteral("DbPswEncry"), QStringLiteral("1"));
  EXPECT_EQ(contents(path), "[FrmMain]\r\n" + notGbk + "StrDbPsw=NEW\r\n[Main]\r\nNote=\x81\r\nDbPswEncry=1\r\n");
}

TEST_F(IniFileTest, WriteKeepsOwnerAndMode) {
  const QString path = write("[Main]\nA=1\n");
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
  // Only root can give the file to another user; others check the mode alone.
  const bool root = ::geteuid() == 0;
  const uid_t owner = root ? 4321 : ::geteuid();
  if (root) {
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), owner, 4321), 0);
  }
  platform::IniFile(path).writeString(QStringLiteral("Main"), QStringLiteral("A"), QStringLiteral("2"));
  struct stat after {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(after.st_uid, owner);
  EXPECT_EQ(contents(path), "[Main]\nA=2\n");
}

// A file that is there but cannot be read reads as the default, and is never
// replaced by what a write would make of nothing.
TEST_F(IniFileTest, UnreadableFileIsNotWritten) {
  const QString loop = dir.filePath(QStringLiteral("loop.ini"));
  ASSERT_TRUE(QFile::link(loop, loop));
  const QString folder = dir.filePath(QStringLiteral("folder.ini"));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.ini")));
  QStringList unreadable{loop, folder};
  if (::geteuid() != 0) {
    const QString locked = write("[Main]\nA=1\n");
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0200), 0);
    unreadable << locked;
  }
  for (const QString &path : unreadable) {
    platform::IniFile ini(path);
    EXPECT_EQ(ini.readString(QStringLiteral("Main"), QStringLiteral("A"), QStringLiteral("d")), "d") << path.toStdString();
    EXPECT_THROW(ini.requireReadable(), platform::IniFileUnreadable) << path.toStdString();
    EXPECT_THROW(ini.writeString(QStringLiteral("Main"), QStringLiteral("A"), QStringLiteral("2")), platform::IniFileUnreadable)
        << path.toStdString();
  }
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_NO_THROW(platform::IniFile(dir.filePath(QStringLiteral("new.ini"))).requireReadable()) << "a missing file is empty";
}

TEST_F(IniFileTest, FailedWriteThrows) {
  platform::IniFile ini(dir.filePath(QStringLiteral("no/such/folder/Setting.ini")));
  EXPECT_THROW(ini.writeString(QStringLiteral("Main"), QStringLiteral("A"), QStringLiteral("1")), std::runtime_error);
}

}  // namespace
