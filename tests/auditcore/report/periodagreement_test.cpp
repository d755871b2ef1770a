// A report row reads its span once and adds up each period in the program; the
// per-period statements say what each figure must be. The two are compared on
// days where calendar arithmetic goes wrong most easily, under time zones whose
// daylight-saving changes move or skip a local midnight.

#include <gtest/gtest.h>

#include <QDate>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "auditcore/publicsys.h"
#include "auditcore/report/incomereport.h"
#include "auditcore/report/roomanalysis.h"
#include "auditcore/reportschema.h"
#include "report_hotel.h"

using namespace auditcore;

namespace {

// Sets the process's time zone for a scope and puts the former one back.
class TimeZoneScope {
 public:
  explicit TimeZoneScope(const char *zone) {
    if (const char *former = std::getenv("TZ")) former_ = former;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TimeZoneScope() {
    if (former_) {
      setenv("TZ", former_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> former_;
};

const char *const kReportDays[] = {
    "2024-01-01", "2024-01-31", "2024-02-29", "2024-03-01", "2024-03-10",  // New York springs forward
    "2024-03-31",                                                            // Berlin springs forward
    "2024-11-03", "2024-12-31", "2024-05-01",
    "2018-11-04",  // Sao Paulo skipped this midnight
    "2018-11-05", "2019-01-01", "2019-02-17",  // Sao Paulo repeated an hour before this midnight
};

// Rows on every bound a period of those days can have, some at a time of
// day, some without an amount, some of the other view.
void fillHistory(db::Connection &insert) {
  int serial = 0;
  for (const char *reportDay : kReportDays) {
    const QDate day = QDate::fromString(QLatin1String(reportDay), QStringLiteral("yyyy-MM-dd"));
    const QDate first(day.year(), day.month(), 1);
    const QDate dates[] = {day,
                           day.addDays(-1),
                           day.addDays(1),
                           first,
                           first.addDays(-1),
                           first.addMonths(-1),
                           QDate(day.year(), 1, 1),
                           QDate(day.year() - 1, 12, 31),
                           QDate(day.year() - 1, 1, 1),
                           day.addYears(-1),
                           QDate(day.year() - 1, day.month(), 1),
                           QDate(day.year() - 2, 12, 31)};
    for (const QDate &date : dates) {
      ++serial;
      const QString text = date.toString(QStringLiteral("yyyy-MM-dd")) +
                           (serial % 5 == 0 ? QStringLiteral(" 18:30:00") : QString());
      const QString fz = serial % 7 == 0 ? QStringLiteral("NULL") : QString::number(serial * 10 + 0.25);
      const QString isGZ = serial % 4 == 0 ? QStringLiteral("NULL") : QString::number(serial % 3 == 0 ? 0 : 1);
      const int iFlag = serial % 6 == 0 ? 1 : 0;
      insert.execute(QStringLiteral("insert into Rep_KF_YY(idate, dh, jffs, fz, isGZ, iFlag) values('%1', 'R', '1', %2, "
                                    "%3, %4)")
                         .arg(text, fz, isGZ)
                         .arg(iFlag));
      insert.execute(QStringLiteral("insert into Rep_KF_FK(idate, dh, xmlb, je, iFlag) values('%1', 'X', '房租', %2, %3)")
                         .arg(text, fz)
                         .arg(iFlag));
    }
  }
}

struct PeriodStart {
  QString start;
  int kind;  // as the per-period reads take it: day, month or year
};

struct Case {
  int dbKind;
  const char *zone;
};

class PeriodAgreement : public ::testing::TestWithParam<Case> {};

TEST_P(PeriodAgreement, RowFiguresMatchThePerPeriodStatements) {
  const TimeZoneScope zone(GetParam().zone);
  AuditDatabase hotel(GetParam().dbKind);
  UpgradeReportSchema();
  fillHistory(*hotel.files().connect(db::Dialect::TSql));
  const QString filter = QStringLiteral(" and jffs='1' and iflag=0");
  const QString dateLiteral = GetParam().dbKind == 0 ? QStringLiteral("#%1#") : QStringLiteral("'%1'");

  for (const char *reportDay : kReportDays) {
    const QString day = QString::fromLatin1(reportDay);
    const QString firstOfMonth = PeriodDateText(day, 3);
    const PeriodStart roomPeriods[] = {{day, 0},
                       {firstOfMonth, 1},
                       {PeriodDateText(day, 4), 1},
                       {PeriodDateText(day, 9), 2},
                       {PeriodDateText(firstOfMonth, 11), 2}};
    QStringList expected;
    for (const auto &period : roomPeriods) {
      const RoomFigures f = RoomAnalysisFigures(period.start, day, filter, 7, period.kind);
      expected << f.fs.toString() << f.rzl.toString() << f.fz.toString() << f.fj.toString();
    }
    WriteRoomAnalysisRow(day, QStringLiteral("全天房"), filter, 7);
    EXPECT_EQ(rowsOf(hotel.connection(),
                     QStringLiteral("select fs, rzl, fz, fj, dyfs, dyrzl, dyfz, dyfj, syfs, syrzl, syfz, syfj, bnfs, "
                                    "bnrzl, bnfz, bnfj, sndyfs, sndyrzl, sndyfz, sndyfj from Rep_KF_FWFX where idate=") +
                         dateLiteral.arg(day)),
              QStringList{expected.join(QLatin1Char('|'))})
        << day.toStdString();

    for (const int iFlag : {0, 1}) {
      const PeriodStart incomePeriods[] = {{day, 0},
                           {PeriodDateText(day, 2), 0},
                           {PeriodDateText(day, 11), 0},
                           {firstOfMonth, 1},
                           {PeriodDateText(day, 4), 1},
                           {PeriodDateText(day, 9), 2},
                           {PeriodDateText(firstOfMonth, 11), 2}};
      QStringList sums;
      for (const auto &period : incomePeriods) {
        sums << SumFkPeriod(period.start, day, QStringLiteral(" and xmlb='房租'"), period.kind, iFlag).toString();
      }
      WriteIncomeRow(day, QStringLiteral("房租"), iFlag);
      EXPECT_EQ(rowsOf(hotel.connection(),
                       QStringLiteral("select jrje, zrje, qnjrje, dyje, syje, dnje, qndyje from Rep_KF_YYSR where "
                                      "iFlag=%1 and idate=")
                               .arg(iFlag) +
                           dateLiteral.arg(day)),
                QStringList{sums.join(QLatin1Char('|'))})
          << day.toStdString() << " iFlag " << iFlag;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ZonesAndKinds, PeriodAgreement,
                         ::testing::Values(Case{1, "UTC"}, Case{1, "America/New_York"}, Case{1, "Europe/Berlin"},
                                           Case{1, "America/Sao_Paulo"}, Case{0, "America/Sao_Paulo"},
                                           Case{0, "Europe/Berlin"}),
                         [](const ::testing::TestParamInfo<Case> &info) {
                           std::string name = std::string(info.param.dbKind == 0 ? "Access_" : "SqlServer_") +
                                              info.param.zone;
                           for (char &c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace
