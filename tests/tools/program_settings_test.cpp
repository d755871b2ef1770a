// The programs that read "Setting.ini", run as a hotel's administrator runs
// them: each reads the stored password by one rule, and a failure names what
// was looked for, once.

#include <gtest/gtest.h>

#include <QFile>

#include <functional>

#include "cipher/softkey.h"
#include "hotel_folder.h"
#include "program_run.h"

namespace {

using testsupport::ProgramCall;
using testsupport::ProgramRun;
using testsupport::runProgram;

const QString &kPassword = testsupport::HotelFolder::kPassword;
const QString kConnected = QStringLiteral("connected to database");
const QString kRefused = QStringLiteral("Login failed for user 'sa'");

// A hotel of the demo's kind in a folder of its own.
struct HotelFolder : testsupport::HotelFolder {
  HotelFolder() : testsupport::HotelFolder(QStringLiteral(HOTELGEN_PROGRAM)) {}
};

// One program that reads "Setting.ini", with the call that makes it connect.
struct Program {
  const char *name;
  QString path;
  QStringList arguments;
};

const Program kPrograms[] = {
    {"audithost", QStringLiteral(AUDITHOST_PROGRAM), {"RoomDataChanged", "1", "2024-05-01"}},
    {"nightsvc", QStringLiteral(NIGHTSVC_PROGRAM), {}},
    {"stationhub", QStringLiteral(STATIONHUB_PROGRAM), {}},
};

// Runs the program until it has connected or has ended, having said why not.
// The two service programs would go on serving; they are stopped then.
ProgramRun connect(const Program &program, const HotelFolder &hotel, const QStringList &more = {}) {
  ProgramCall call{program.path, program.arguments + more, hotel.environment()};
  call.timeoutMs = 30000;
  call.stopOnError = {kConnected};
  return runProgram(call);
}

TEST(ProgramSettings, EveryProgramReadsTheStoredPasswordByItsFlag) {
  const QString enciphered = cipher::EncryptStoredPassword(kPassword);
  const struct Case {
    const char *what;
    QString stored;
    QString flag;      // Main/DbPswEncry; empty: not written
    QString refusal;   // empty: the login is accepted; else what the reason says
  } cases[] = {
      {"plain, no flag", kPassword, QString(), QString()},
      {"plain, flag 0", kPassword, QStringLiteral("0"), QString()},
      {"enciphered, flag 1", enciphered, QStringLiteral("1"), QString()},
      {"plain, flag 1", kPassword, QStringLiteral("1"), QStringLiteral("set DbPswEncry=0, then \"setuptool encrydbpsw\"")},
      {"enciphered, no flag", enciphered, QString(), QString()},
      {"plain, flag 0, refused", QStringLiteral("wrong"), QStringLiteral("0"), QStringLiteral("if it is enciphered, set DbPswEncry=1")},
  };
  for (const Program &program : kPrograms) {
    for (const Case &c : cases) {
      HotelFolder hotel;
      hotel.setting(QStringLiteral("FrmMain"), QStringLiteral("StrDbPsw"), c.stored);
      if (!c.flag.isEmpty()) hotel.setting(QStringLiteral("Main"), QStringLiteral("DbPswEncry"), c.flag);
      const ProgramRun run = connect(program, hotel);
      const std::string label = std::string(program.name) + ", " + c.what + ":\n" + run.err.toStdString();
      ASSERT_TRUE(run.finished) << label;
      if (c.refusal.isEmpty()) {
        EXPECT_TRUE(run.err.contains(kConnected)) << label;
        EXPECT_FALSE(run.err.contains(kRefused)) << label;
      } else {
        EXPECT_FALSE(run.err.contains(kConnected)) << label;
        EXPECT_TRUE(run.err.contains(kRefused)) << label;
        EXPECT_TRUE(run.err.contains(c.refusal)) << label;
        EXPECT_TRUE(run.err.contains(hotel.path(QStringLiteral("Setting.ini")))) << label;
      }
    }
  }
}

TEST(ProgramSettings, AFailureNamesWhatWasLookedForOnce) {
  const struct Case {
    const char *what;
    std::function<void(const HotelFolder &)> change;
    QStringList more;       // further arguments of nightsvc and audithost
    QString named;          // relative to the hotel folder
  } cases[] = {
      {"no settings file", [](const HotelFolder &h) { QFile::remove(h.path(QStringLiteral("Setting.ini"))); }, {},
       QStringLiteral("\"Setting.ini\" was looked for in the folder %1")},
      {"misspelled database",
       [](const HotelFolder &h) { h.setting(QStringLiteral("FrmMain"), QStringLiteral("StrDbName"), QStringLiteral("hotell")); },
       {}, QStringLiteral("there is no file %1/data/hotell.db")},
      {"no Access database", [](const HotelFolder &) {}, {"--access"}, QStringLiteral("there is no file %1/data/daduzor.db")},
  };
  for (const Program &program : kPrograms) {
    for (const Case &c : cases) {
      if (!c.more.isEmpty() && program.name != std::string("nightsvc")) continue;
      HotelFolder hotel;
      c.change(hotel);
      const ProgramRun run = connect(program, hotel, c.more);
      const QString named = c.named.arg(hotel.path());
      const std::string label = std::string(program.name) + ", " + c.what + ":\n" + run.err.toStdString();
      ASSERT_TRUE(run.finished) << label;
      EXPECT_EQ(run.err.count(named), 1) << label;
      EXPECT_FALSE(run.err.contains(QStringLiteral("Login failed"))) << label;
    }
  }
  // The Access kind of the audit library, as the front desk calls it.
  HotelFolder hotel;
  const ProgramRun run = runProgram({QStringLiteral(AUDITHOST_PROGRAM), {"RoomDataChanged", "0", "2024-05-01"}, hotel.environment()});
  EXPECT_EQ(run.err.count(QStringLiteral("there is no file %1/data/daduzor.db").arg(hotel.path())), 1) << run.err.toStdString();
  EXPECT_FALSE(run.err.contains(QStringLiteral("Login failed"))) << run.err.toStdString();
}

TEST(ProgramSettings, TheLogNamesTheDatabaseFolderAsResolved) {
  for (const Program &program : kPrograms) {
    HotelFolder hotel;
    const ProgramRun run = connect(program, hotel);
    EXPECT_TRUE(run.err.contains(QStringLiteral("connected to database \"hotel\" on \"sqlite:%1/data\"").arg(hotel.path())))
        << program.name << "\n" << run.err.toStdString();
  }
}

TEST(ProgramSettings, AKeyFileNamedButMissingStopsEveryProgram) {
  const struct {
    const char *name;
    QString path;
    QStringList arguments;
    bool enciphered;  // the stored password, so that the program needs the keys
  } calls[] = {
      {"audithost", QStringLiteral(AUDITHOST_PROGRAM), {"RoomDataChanged", "1", "2024-05-01"}, true},
      {"audithost, plain password", QStringLiteral(AUDITHOST_PROGRAM), {"RoomDataChanged", "1", "2024-05-01"}, false},
      {"audithost, Access kind", QStringLiteral(AUDITHOST_PROGRAM), {"RoomDataChanged", "0", "2024-05-01"}, false},
      {"nightsvc", QStringLiteral(NIGHTSVC_PROGRAM), {}, false},
      {"stationhub", QStringLiteral(STATIONHUB_PROGRAM), {}, false},
      {"setuptool", QStringLiteral(SETUPTOOL_PROGRAM), {"encrydbpsw"}, false},
  };
  for (const auto &c : calls) {
    HotelFolder hotel;
    if (c.enciphered) {
      hotel.setting(QStringLiteral("FrmMain"), QStringLiteral("StrDbPsw"), cipher::EncryptStoredPassword(kPassword));
      hotel.setting(QStringLiteral("Main"), QStringLiteral("DbPswEncry"), QStringLiteral("1"));
    }
    const QString keys = hotel.path(QStringLiteral("no-such-keys.ini"));
    ProgramCall call{c.path, c.arguments, hotel.environment() << QStringLiteral("HOTEL_CIPHER_KEYS=") + keys};
    call.timeoutMs = 30000;
    call.stopOnError = {kConnected};
    const ProgramRun run = runProgram(call);
    const std::string label = std::string(c.name) + ":\n" + run.out.toStdString() + run.err.toStdString();
    ASSERT_TRUE(run.finished) << label;
    EXPECT_FALSE(run.err.contains(kConnected)) << label;
    EXPECT_TRUE(run.err.contains(QStringLiteral("HOTEL_CIPHER_KEYS names the key file \"%1\"").arg(keys))) << label;
    // The library refuses the connection, as for any other reason it cannot
    // connect; every program ends with the one status kept for it.
    if (c.path == QStringLiteral(AUDITHOST_PROGRAM)) EXPECT_EQ(run.out.trimmed(), QStringLiteral("-2")) << label;
    else EXPECT_EQ(run.exitCode, 6) << label;
  }
}

}  // namespace
