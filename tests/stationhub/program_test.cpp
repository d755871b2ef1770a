// The management server started as a person starts it: the built program in a
// process, on whatever screen the environment offers.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct ProgramRun {
  bool finished = false;
  int exitCode = -1;
  QString err;
};

ProgramRun start(const QStringList &unset, const QStringList &set, const QString &folder) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) environment.remove(QString::fromLatin1(name));
  for (const QString &name : unset) environment.remove(name);
  for (const QString &pair : set) environment.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
  environment.insert(QStringLiteral("HOTEL_PROGRAM_FOLDER"), folder);
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(STATIONHUB_PROGRAM), {});
  ProgramRun run;
  run.finished = program.waitForFinished(30000);
  if (!run.finished) program.kill();
  run.exitCode = program.exitCode();
  run.err = QString::fromUtf8(program.readAllStandardError());
  return run;
}

TEST(StationHubProgram, WithoutAReachableDisplaySaysSoAndFails) {
  QTemporaryDir folder;
  for (const QStringList &display : {QStringList{}, QStringList{QStringLiteral("DISPLAY=:97")}}) {
    const ProgramRun run = start({}, display, folder.path());
    ASSERT_TRUE(run.finished) << display.join(' ').toStdString();
    EXPECT_EQ(run.exitCode, 1) << display.join(' ').toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("stationhub: no display"))) << run.err.toStdString();
  }
}

TEST(StationHubProgram, OffscreenNoBoxOrDialogWaitsForAnAnswer) {
  QTemporaryDir folder;
  QFile settings(folder.filePath(QStringLiteral("Setting.ini")));
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write("[FrmMain]\r\nStrDbServer=sqlite:data\r\nStrDbName=no_such_db\r\nStrDbUser=sa\r\n");
  settings.close();
  const ProgramRun run = start({}, {QStringLiteral("QT_QPA_PLATFORM=offscreen")}, folder.path());
  ASSERT_TRUE(run.finished) << "the program waited for an answer no one can give";
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.err.contains(QStringLiteral("数据库连接失败，请检查相关设置"))) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains(QStringLiteral("no_such_db"))) << "the driver's reason: " << run.err.toStdString();
}

}  // namespace
