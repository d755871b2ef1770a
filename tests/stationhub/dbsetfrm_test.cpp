// The database connection settings dialog, driven through its named widgets.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

#include "cipher/softkey.h"
#include "db/backends/database_file.h"
#include "hub_fixture.h"
#include "platform/inifile.h"
#include "platform/prompter.h"
#include "stationhub/ui/dbsetfrm.h"

using namespace stationhub;

namespace {

// A file that cannot be opened gives an empty array, so a missing file and an empty file compare
// equal.
QByteArray fileBytes(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "<missing>" keeps an absent key apart from one stored with an empty value.
QString iniValue(const QString &path, const char *section, const char *key) {
  return platform::IniFile(path).readString(QLatin1String(section), QLatin1String(key), QStringLiteral("<missing>"));
}

class DbSettingsDialog : public ::testing::Test {
 protected:
  // Prompts go to prompter_ for the whole test, which lets tests read their texts and captions.
  // prompter_ is declared before use_, so the override is destroyed first.
  void SetUp() override { use_ = std::make_unique<platform::PrompterOverride>(prompter_); }

  // A dialog over the test database's "Setting.ini", shown.
  std::unique_ptr<TfrmDBSet> shown(const QString &iniFile) {
    auto dialog = std::make_unique<TfrmDBSet>(iniFile);
    dialog->show();
    return dialog;
  }

  platform::ScriptedPrompter prompter_;
  std::unique_ptr<platform::PrompterOverride> use_;
};

TEST_F(DbSettingsDialog, ShowsTheDefaultsWithoutAFile) {
  QTemporaryDir folder;
  auto dialog = shown(folder.filePath(QStringLiteral("Setting.ini")));
  // With no file at the path, the dialog shows its built-in defaults.
  EXPECT_EQ(dialog->windowTitle(), "数据库连接参数设置");
  EXPECT_EQ(dialog->size(), QSize(296, 267));
  EXPECT_EQ(dialog->edtDbServer->text(), ".");
  EXPECT_EQ(dialog->edtDbName->text(), "daduzor");
  EXPECT_EQ(dialog->edtDbUser->text(), "sa");
  EXPECT_EQ(dialog->edtDbPsw->text(), "");
  EXPECT_FALSE(dialog->edtDbPsw2->isVisibleTo(dialog.get()));
  EXPECT_EQ(dialog->edtDbPsw->echoMode(), QLineEdit::Password);
  // A screenshot is saved only when SCREENSHOT_DIR is set.
  const QString shot = qEnvironmentVariable("SCREENSHOT_DIR");
  if (!shot.isEmpty()) dialog->grab().save(shot + QStringLiteral("/TfrmDBSet.png"));
}

// DbPswEncry "1" saves the typed password in its enciphered form, even when it is empty; "0" saves
// it as typed.
TEST_F(DbSettingsDialog, SavesTheProvedSettingsWithThePasswordInItsStoredForm) {
  HubDatabase hub(false);
  const struct {
    const char *encrypted;
    QString typed;
    QString stored;
  } cases[] = {
      {"1", QStringLiteral("new-pw"), cipher::EncryptStoredPassword(QStringLiteral("new-pw"))},
      {"1", QString(), cipher::EncryptStoredPassword(QString())},
      {"0", QStringLiteral("plain-pw"), QStringLiteral("plain-pw")},
  };
  for (const auto &c : cases) {
    hub.writeIni(QStringLiteral("Main"), QStringLiteral("DbPswEncry"), QLatin1String(c.encrypted));
    auto dialog = shown(hub.iniFile());
    dialog->edtDbUser->setText(QStringLiteral("hotel-user  "));
    dialog->edtDbPsw->clear();
    // insert() goes through the same editing path as typing, unlike setText.
    dialog->edtDbPsw->insert(c.typed);
    dialog->btnSaveClick();
    // On failure, the recorded prompts show why the dialog stayed open.
    EXPECT_EQ(dialog->result(), QDialog::Accepted) << prompter_.texts().join('|').toStdString();
    EXPECT_EQ(iniValue(hub.iniFile(), "FrmMain", "StrDbPsw"), c.stored) << c.encrypted;
    EXPECT_EQ(iniValue(hub.iniFile(), "FrmMain", "dbtype"), "0");
    // The raw bytes show that the user's trailing blanks survive the save, that the line ends in
    // CRLF, and that the key is written exactly once.
    EXPECT_EQ(fileBytes(hub.iniFile()).count("StrDbUser=hotel-user  \r\n"), 1) << "saved with its blanks";
  }
  // The enciphered form of an empty password is 16 characters long.
  EXPECT_EQ(cases[1].stored.size(), 16);
}

// An untouched enciphered password is saved exactly as stored, not enciphered a second time. The
// stored form shows in edtDbPsw whole, and the hidden edtDbPsw2 holds the readable password.
TEST_F(DbSettingsDialog, KeepsAnEncipheredPasswordThatIsNotTouched) {
  HubDatabase hub(false);
  const QString stored = cipher::EncryptStoredPassword(QStringLiteral("fifteen-chars!!"));
  hub.writeIni(QStringLiteral("Main"), QStringLiteral("DbPswEncry"), QStringLiteral("1"));
  hub.writeIni(QStringLiteral("FrmMain"), QStringLiteral("StrDbPsw"), stored);
  auto dialog = shown(hub.iniFile());
  EXPECT_EQ(dialog->edtDbPsw->text(), stored) << "the 32 digits are shown whole";
  EXPECT_EQ(dialog->edtDbPsw2->text(), "fifteen-chars!!");
  dialog->btnSaveClick();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(iniValue(hub.iniFile(), "FrmMain", "StrDbPsw"), stored);
}

// No DbPswEncry is written here, so edtDbPsw2 equals the text. The file's 32 characters load
// whole, even though typing stops at 30: inserting 40 characters keeps 30.
TEST_F(DbSettingsDialog, LimitsWhatIsTypedButNotWhatTheFileHolds) {
  HubDatabase hub(false);
  const QString stored = QString(32, QLatin1Char('A'));
  hub.writeIni(QStringLiteral("FrmMain"), QStringLiteral("StrDbPsw"), stored);
  auto dialog = shown(hub.iniFile());
  dialog->edtDbPsw->end(false);
  dialog->edtDbPsw->insert(QStringLiteral("B"));
  EXPECT_EQ(dialog->edtDbPsw->text(), stored) << "no typing past the limit";
  EXPECT_EQ(dialog->edtDbPsw2->text(), stored);
  // Backspace still works on the over-long value.
  dialog->edtDbPsw->backspace();
  EXPECT_EQ(dialog->edtDbPsw->text(), QString(31, QLatin1Char('A'))) << "shortening is typing too";
  dialog->edtDbPsw->clear();
  dialog->edtDbPsw->insert(QString(40, QLatin1Char('x')));
  EXPECT_EQ(dialog->edtDbPsw->text(), QString(30, QLatin1Char('x')));
}

// Server, database and user names longer than their typing limits load whole
// and are saved whole; typing more is still refused.
TEST_F(DbSettingsDialog, LongStoredNamesLoadAndSaveWhole) {
  HubDatabase hub(false);
  const QString folder = QFileInfo(hub.files().file()).absolutePath();
  // "/." is added until the name passes 60 characters; each "/." still names the same folder.
  QString server = QStringLiteral("sqlite:") + folder;
  while (server.size() <= 60) server += QStringLiteral("/.");
  const QString database = QStringLiteral("hotel_") + QString(34, QLatin1Char('d'));
  // The database is copied under the long name, so the connection check passes and the save goes
  // through.
  db::embedded::copyDatabase(hub.files().file(), folder + QLatin1Char('/') + database + QStringLiteral(".db"));
  const QString user = QString(40, QLatin1Char('u'));
  hub.writeIni(QStringLiteral("FrmMain"), QStringLiteral("StrDbServer"), server);
  hub.writeIni(QStringLiteral("FrmMain"), QStringLiteral("StrDbName"), database);
  hub.writeIni(QStringLiteral("FrmMain"), QStringLiteral("StrDbUser"), user);
  auto dialog = shown(hub.iniFile());
  const struct {
    QLineEdit *edit;
    QString stored;
    const char *key;
  } fields[] = {{dialog->edtDbServer, server, "StrDbServer"},
                {dialog->edtDbName, database, "StrDbName"},
                {dialog->edtDbUser, user, "StrDbUser"}};
  for (const auto &f : fields) {
    EXPECT_EQ(f.edit->text(), f.stored) << f.key;
    // end(false) moves the cursor to the end without selecting, so the insert appends.
    f.edit->end(false);
    f.edit->insert(QStringLiteral("B"));
    EXPECT_EQ(f.edit->text(), f.stored) << f.key << ": no typing past the limit";
  }
  dialog->btnSaveClick();
  EXPECT_EQ(dialog->result(), QDialog::Accepted) << prompter_.texts().join('|').toStdString();
  for (const auto &f : fields) EXPECT_EQ(iniValue(hub.iniFile(), "FrmMain", f.key), f.stored) << f.key;
}

// Each case opens a fresh dialog over the same file and expects exactly one prompt and no Accepted
// result. Fields holding only blanks count as empty, and focus moves to the first refused field.
// In the last case the server is left as loaded, so only the database name fails. The file must
// come out byte-identical.
TEST_F(DbSettingsDialog, RefusesMissingFieldsAndFailedConnections) {
  HubDatabase hub(false);
  const QByteArray before = fileBytes(hub.iniFile());
  const struct {
    const char *server;
    const char *database;
    const char *user;
    const char *message;
    const char *focus;
  } cases[] = {
      {"   ", "hotel", "sa", "服务器名不能为空", "edtDbServer"},
      {"x", "", "sa", "数据库不能为空", "edtDbName"},
      {"x", "hotel", " ", "用户名不能为空", "edtDbUser"},
      // A failed connection: the message, and the driver's reason naming the database beneath it.
      {nullptr, "no_such_db", "sa", "数据库连接失败！请确认您的配置正确\nCannot open database \"no_such_db\"", nullptr},
  };
  for (const auto &c : cases) {
    auto dialog = shown(hub.iniFile());
    // The window is activated so that focusWidget() reports the focused field.
    dialog->activateWindow();
    if (c.server) dialog->edtDbServer->setText(QString::fromUtf8(c.server));
    dialog->edtDbName->setText(QString::fromUtf8(c.database));
    dialog->edtDbUser->setText(QString::fromUtf8(c.user));
    // Cleared, so that each case sees only its own prompt.
    prompter_.clear();
    dialog->btnSaveClick();
    ASSERT_EQ(prompter_.texts().size(), 1);
    EXPECT_TRUE(prompter_.texts()[0].startsWith(QString::fromUtf8(c.message))) << prompter_.texts()[0].toStdString();
    EXPECT_EQ(prompter_.shown().at(0).caption, "管理服务器");
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    if (c.focus) {
      EXPECT_EQ(dialog->focusWidget()->objectName(), QLatin1String(c.focus));
    }
  }
  EXPECT_EQ(fileBytes(hub.iniFile()), before);
}

TEST_F(DbSettingsDialog, ReportsASaveThatFailsInsteadOfClosing) {
  HubDatabase hub(false);
  QTemporaryDir folder;
  const QString unwritable = folder.filePath(QStringLiteral("Setting.ini"));
  // A folder at the file's path makes the write fail.
  ASSERT_TRUE(QDir().mkpath(unwritable));  // a folder where the file should be
  auto dialog = shown(unwritable);
  // A working server and database let the connection check pass, so the only prompt is the save
  // failure.
  dialog->edtDbServer->setText(HubDatabase::server());
  dialog->edtDbName->setText(hub.files().settings().database);
  dialog->btnSaveClick();
  ASSERT_EQ(prompter_.texts().size(), 1);
  EXPECT_TRUE(prompter_.texts()[0].startsWith(QStringLiteral("数据库连接参数保存失败"))) << prompter_.texts()[0].toStdString();
  EXPECT_NE(dialog->result(), QDialog::Accepted);
  EXPECT_TRUE(dialog->isVisible());
}

// Cancel gives Rejected and leaves the file byte-identical, even with every field changed.
TEST_F(DbSettingsDialog, CancelLeavesTheFileAlone) {
  HubDatabase hub(false);
  const QByteArray before = fileBytes(hub.iniFile());
  auto dialog = shown(hub.iniFile());
  for (QLineEdit *edit : {dialog->edtDbServer, dialog->edtDbName, dialog->edtDbUser, dialog->edtDbPsw}) {
    edit->setText(QStringLiteral("changed"));
  }
  dialog->btnCancelClick();
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_EQ(fileBytes(hub.iniFile()), before);
}

}  // namespace
