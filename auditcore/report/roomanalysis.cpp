#include "roomanalysis.h"

#include "auditcore/datamodule.h"
#include "auditcore/publicsys.h"
#include "auditcore/report/messageloop.h"
#include "auditcore/report/reportsql.h"
#include "auditcore/sysinfo.h"
#include "db/core/error.h"

#include <array>
#include <vector>

namespace auditcore {
namespace {

using platform::Money;
using reportsql::Q;

const QString kSlot = QStringLiteral("[SQLFILTER]");
// Rows of bills: not the house bill, and not the payment-type rows (no bill
// number), which are no room nights.
const QString kRoomRows = QStringLiteral(" from rep_kf_yy where DH<>'Z00001' and DH<>''");

QString figuresStatement(const QString &filter) {
  if (isAccess()) {
    return QStringLiteral("select sum(fz), sum(iif(isnull(isGZ),1, isGZ)), (select count(*) from (select distinct idate") +
           kRoomRows + filter + QLatin1Char(' ') + kSlot + QStringLiteral(") aa) ") + kRoomRows.mid(1) + filter +
           QLatin1Char(' ') + kSlot;
  }
  return QStringLiteral("select sum(fz), sum(isnull(isGZ,1)), count(distinct idate)") + kRoomRows + filter +
         QLatin1Char(' ') + kSlot;
}

// Sums of one filter per day over the span of a report row; the days a period
// holds are then the number of distinct idate values among its rows.
std::vector<reportsql::DaySums> readRoomDays(const QString &dateText, const QString &filter) {
  const QString roomNights = isAccess() ? QStringLiteral("sum(iif(isnull(isGZ),1, isGZ))") : QStringLiteral("sum(isnull(isGZ,1))");
  return reportsql::readDaySums(QStringLiteral("select idate, sum(fz), ") + roomNights + kRoomRows + filter +
                                reportsql::rowSpanClause(dateText) + QStringLiteral(" group by idate"));
}

RoomFigures figuresOf(Money fz, Money fs, qint64 days, qint64 roomCount) {
  RoomFigures result;
  result.fz = fz;
  result.fs = fs;
  // In hundredths: fs x 100 / (N x days) x 100 = fs units / (N x days), and
  // fz / fs x 100 = fz units x 100 / fs units.
  if (roomCount * days > 0) result.rzl = RoundedQuotient(result.fs.units(), roomCount * days);
  if (!result.fs.isZero()) result.fj = RoundedQuotient(result.fz.units() * 100, result.fs.units());
  return result;
}

// The five periods of a row, in the order of its columns.
std::array<reportsql::Period, 5> rowPeriods(const QString &dateText) {
  const QString firstOfMonth = PeriodDateText(dateText, 3);
  return {
      reportsql::Period::of(0, dateText, dateText),                           // the day
      reportsql::Period::of(1, firstOfMonth, dateText),                       // month to date
      reportsql::Period::of(1, PeriodDateText(dateText, 4), dateText),        // the previous month
      reportsql::Period::of(2, PeriodDateText(dateText, 9), dateText),        // year to date
      reportsql::Period::of(2, PeriodDateText(firstOfMonth, 11), dateText),  // the previous year
  };
}

using RowFigures = std::array<RoomFigures, 5>;

RowFigures rowFigures(const QString &dateText, const QString &filter, qint64 roomCount) {
  const std::vector<reportsql::DaySums> days = readRoomDays(dateText, filter);
  const auto periods = rowPeriods(dateText);
  RowFigures figures;
  for (size_t i = 0; i < periods.size(); ++i) {
    figures[i] = figuresOf(reportsql::sumOver(days, periods[i], 0), reportsql::sumOver(days, periods[i], 1),
                           reportsql::daysWithin(days, periods[i]), roomCount);
  }
  return figures;
}

void insertRow(const QString &dateText, const QString &item, const RowFigures &figures) {
  QString sql = QStringLiteral("insert into Rep_KF_FWFX(idate, xm, fs, rzl, fz, fj, dyfs, dyrzl, dyfz, dyfj, syfs, "
                               "syrzl, syfz, syfj, bnfs, bnrzl, bnfz, bnfj, sndyfs, sndyrzl, sndyfz, sndyfj, iFlag) "
                               "values(") +
                Q(dateText) + QLatin1Char(',') + Q(item) + QLatin1Char(',');
  for (const RoomFigures &f : figures) {
    for (const Money &figure : {f.fs, f.rzl, f.fz, f.fj}) sql += figure.toString() + QLatin1Char(',');
  }
  dm->ExecSql(sql + QStringLiteral("0)"));
}

void insertHeading(const QString &day, const QString &heading) {
  dm->ExecSql(QStringLiteral("insert into Rep_KF_FWFX(idate, xm) values(") + Q(day) + QLatin1Char(',') + Q(heading) +
              QLatin1Char(')'));
}

// One row per entry of a list table (check-in modes, room kinds). A room kind
// takes the rows of its rooms: room numbers are the key of 房间信息, so "fh among
// the kind's rooms" selects what "a room of that kind with number fh exists"
// does, and lets the read start from the kind's rooms instead of every row.
void writeListSection(const QString &day, const QString &listSql, bool byId, qint64 roomCount) {
  db::Query entries = reportsql::readRows(listSql);
  for (entries.first(); !entries.eof(); entries.next()) {
    const QString name = entries.fieldByName(QStringLiteral("name")).asString();
    const QString filter =
        byId ? QStringLiteral(" and jffs=") + Q(QString::number(entries.fieldByName(QStringLiteral("id")).asInteger())) +
                   QStringLiteral(" and iflag=0")
             : QStringLiteral(" and fh in (select 房号 from 房间信息 where 类别=") + Q(name) +
                   QStringLiteral(") and iflag=0");
    WriteRoomAnalysisRow(day, name, filter, roomCount);
    yieldToMessageLoop();
  }
}

}  // namespace

Money RoundedQuotient(qint64 numerator, qint64 denominator) {
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  qint64 quotient = numerator / denominator;
  qint64 remainder = numerator % denominator;
  if (remainder < 0) {
    quotient -= 1;
    remainder += denominator;
  }
  // quotient <= exact < quotient + 1; remainder / denominator is the fraction.
  if (2 * remainder > denominator || (2 * remainder == denominator && quotient % 2 != 0)) ++quotient;
  return Money::fromUnits(quotient * (Money::kScale / 100));
}

void CreateFWFXReport(const QString &dateText) {
  ReportRunGuard guard("CreateFWFXReport");
  const QString day = reportsql::ReportDay::of(dateText).text;
  dm->ExecSql(QStringLiteral("delete from Rep_KF_FWFX where idate=") + QuoteDateText(day));
  const db::Query rooms = reportsql::readRows(QStringLiteral("select count(*) from 房间信息"));
  if (rooms.isEmpty()) throw db::Error(QStringLiteral("The room count could not be read"), rooms.sql());
  const qint64 roomCount = rooms.field(0).asInteger();

  // The three sections share one total; it is read once.
  const RowFigures total = rowFigures(day, QStringLiteral(" and iflag=0"), roomCount);
  const QString totalItem = QStringLiteral("合计");

  insertHeading(day, QStringLiteral("按开房方式"));
  writeListSection(day, QStringLiteral("select id,name from fjfa order by id"), true, roomCount);
  insertRow(day, totalItem, total);

  insertHeading(day, QStringLiteral("按房间类型"));
  writeListSection(day, QStringLiteral("select id,name from kflb order by id"), false, roomCount);
  insertRow(day, totalItem, total);

  insertHeading(day, QStringLiteral("按客人类型"));
  for (const char *kind : {"散客", "会员", "协议单位", "团队", "自用房"}) {
    const QString name = QString::fromUtf8(kind);
    WriteRoomAnalysisRow(day, name, QStringLiteral(" and lx=") + Q(name) + QStringLiteral(" and iflag=0"), roomCount);
  }
  insertRow(day, totalItem, total);
}

void WriteRoomAnalysisRow(const QString &dateText, const QString &item, const QString &filter, qint64 roomCount) {
  insertRow(dateText, item, rowFigures(dateText, filter, roomCount));
}

RoomFigures RoomAnalysisFigures(const QString &periodStart, const QString &dateText, const QString &filter,
                                qint64 roomCount, int periodKind) {
  QString sql = figuresStatement(filter);
  sql.replace(kSlot, reportsql::periodClause(periodKind, periodStart, dateText));
  const db::Query figures = reportsql::readRows(sql);
  if (figures.isEmpty()) throw db::Error(QStringLiteral("The room figures could not be read"), sql);
  return figuresOf(figures.field(0).asMoney(), figures.field(1).asMoney(), figures.field(2).asInteger(), roomCount);
}

}  // namespace auditcore
