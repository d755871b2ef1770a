#pragma once

#include <QString>
#include <QStringList>

// What the installer's wizard cannot do itself: try the SQL Server login the
// user typed ("testcon"), attach the shipped database files ("createdb"), and
// encipher the password it wrote into "Setting.ini" ("encrydbpsw"). A person
// reads the outcome in a box; the wizard reads it in the exit status.
namespace setuptool {

// Exit statuses of the program.
inline constexpr int kExitDone = 0;                // done, or nothing asked for
inline constexpr int kExitFailed = 1;              // the login or the attach failed
inline constexpr int kExitSettingsUnwritable = 2;  // "Setting.ini" could not be written
inline constexpr int kExitUsage = 3;               // no word, an unknown word or too few arguments
inline constexpr int kExitSettingsUnreadable = 4;  // "Setting.ini" is there but could not be read

inline constexpr char kUsage[] =
    "usage: setuptool testcon SERVER DATABASE USER PASSWORD\n"
    "       setuptool createdb DATAFILE LOGFILE SERVER DATABASE USER PASSWORD\n"
    "       setuptool encrydbpsw\n";

// Texts of the boxes (caption, then the outcomes).
inline constexpr char16_t kCaption[] = u"提示";
inline constexpr char16_t kConnectDone[] = u"服务器连接成功!";
inline constexpr char16_t kConnectFailed[] = u"服务器连接失败，请检查相关设置";
inline constexpr char16_t kAttachDone[] = u"创建数据库成功!";
inline constexpr char16_t kAttachFailed[] = u"创建数据库失败，请检查相关设置";

// Runs one command line; `arguments` are those after the program name, the
// command word first. Words are compared exactly (case included); no word, an
// unknown word or too few arguments print what is wrong and the usage to
// standard error and do nothing else. Returns the exit status.
int runCommandLine(const QStringList &arguments);

// "testcon": opens a connection to database "master" of the server and shows
// whether it opened, a failure with the driver's reason beneath. True when it did.
bool testServerConnection(const QString &server, const QString &user, const QString &password);

// "createdb": attaches the data and log files to the server under the database
// name and shows whether it worked. True when it did.
bool attachDatabase(const QString &dataFile, const QString &logFile, const QString &server, const QString &database,
                    const QString &user, const QString &password);

// The sp_attach_db statement, every value a quoted SQL text.
QString attachStatement(const QString &database, const QString &dataFile, const QString &logFile);

// "encrydbpsw": enciphers FrmMain/StrDbPsw of the settings file (an empty
// password as "[NA]") and sets Main/DbPswEncry to 1, unless DbPswEncry already
// holds a value other than 0. True when it wrote. Throws
// platform::IniFileUnreadable when the file is there but cannot be read, and
// std::runtime_error when it cannot be written.
bool encryptStoredPassword(const QString &iniPath);

}  // namespace setuptool
