/*
 * Rebuilds one business day of the room report. First the day's rows of Rep_KF_YY and Rep_KF_FK
 * are deleted, and charges booked to a room the guest has left are moved to the guest's current
 * room. Then the posting pass writes its rows, followed by the checkout pass, which is told which
 * house-bill rooms the first pass wrote. Around this sit helpers the passes use: reading a stay
 * row, listing a party's rooms, following room changes to their end and gathering a bill's logged
 * actions as its remark.
 */
#include "roomreport.h"


#include "auditcore/datamodule.h"
#include "auditcore/publicsys.h"
#include "auditcore/report/messageloop.h"
#include "auditcore/report/reportsql.h"
#include "auditcore/report/stayline.h"

namespace auditcore {
namespace roomreport {

StayLine StayLine::fromRow(const db::Query &q) {
  auto f = [&q](const char *name) { return q.fieldByName(QString::fromLatin1(name)); };
  StayLine line;
  line.dh = f("dh").asString();
  line.fh = f("fh").asString();
  line.zt = static_cast<int>(f("zt").asInteger());
  // The two dates stay fields rather than converted values, so the passes read them, nulls
  // included, as they need.
  line.ldate = f("ldate");
  line.lddate = f("lddate");
  line.jffs = f("jffs").asString();
  line.fj = f("fj").asMoney();
  line.ts = f("ts").asFloat();
  line.zdf = f("zdf").asBoolean();
  line.name = f("name").asString();
  line.tzfh = f("tzfh").asString();
  line.lx = f("lx").asString();
  line.hykh = f("hykh").asString();
  line.xydwname = f("xydwname").asString();
  return line;
}

QString StayLine::memberOrCompany() const {
  if (lx == QStringLiteral("会员")) return hykh;
  if (lx == QStringLiteral("协议单位")) return xydwname;
  return QString();
}

// The main room's row gets nothing; every other room gets the bill's rooms with no departure or
// one inside the window, in record order, e.g. "101,102,", cut to 250 characters.
QString roomListOf(const StayLine &line, const QString &fh, const reportsql::ReportDay &day) {
  if (fh == line.tzfh) return QString();
  db::Query rooms = reportsql::readRows(QStringLiteral("select fh from rzmx where dh=") + reportsql::Q(line.dh) +
                                        QStringLiteral(" and (lddate is null  or lddate ") + day.window +
                                        QStringLiteral(") order by id"));
  QString list;
  for (rooms.first(); !rooms.eof(); rooms.next()) list += rooms.field(0).asString() + QLatin1Char(',');
  return list.left(250);
}

// The host's hook also holds the short pause that keeps it responsive.
void pauseAfterLine() { yieldToMessageLoop(); }

namespace {

// A guest who changed rooms may still have charges booked to the room left
// behind; they follow the guest, or the room report would lose them.
void repairRoomChanges(const reportsql::ReportDay &day) {
  // The day's charges, deposits excluded, whose bill has no stay line on the room charged.
  db::Query charges = reportsql::readRows(
      QStringLiteral("select * from zwb a where rzrq ") + day.window +
      QStringLiteral(" and xmlx<>'押金' and xmlx<>'定金' and not exists ") +
      QStringLiteral("(select dh from rzmx where dh=a.dh and fh=a.zfh) order by id"));
  for (charges.first(); !charges.eof(); charges.next()) {
    const QString room = charges.fieldByName(QStringLiteral("zfh")).asString();
    const QString moved = ResolveRoomChange(charges.fieldByName(QStringLiteral("dh")).asString(), room);
    // A charge whose room resolves to itself is left untouched; only a moved charge is written
    // back.
    if (moved == room) continue;
    charges.edit();
    charges.setFieldValue(QStringLiteral("zfh"), moved);
    charges.post();
  }
}

}  // namespace
}  // namespace roomreport

void CreateYYReport(const QString &dateText) {
  ReportRunGuard guard("CreateYYReport");
  const reportsql::ReportDay day = reportsql::ReportDay::of(dateText);
  // Deleting first makes a second run give the same rows; the repair comes before both passes so
  // they read each charge under the guest's current room.
  dm->ExecSql(QStringLiteral("delete from Rep_KF_YY where idate=") + QuoteDateText(day.text));
  dm->ExecSql(QStringLiteral("delete from Rep_KF_FK where idate=") + QuoteDateText(day.text));
  roomreport::repairRoomChanges(day);
  const roomreport::WrittenRooms houseRooms = roomreport::runPostingPass(day);
  roomreport::runCheckoutPass(day, houseRooms);
}

QString ResolveRoomChange(const QString &dh, const QString &fh, qint64 afterId) {
  QString room = fh;
  // Each round follows the earliest change of the current room after the last record used, so ids
  // only grow: 201→305 (id 7) then 305→402 (id 9) gives 402.
  for (;;) {
    const db::Query changes = reportsql::readRows(
        QStringLiteral("select * from hfjl where dh=") + reportsql::Q(dh) + QStringLiteral(" and fh=") +
        reportsql::Q(room) + QStringLiteral(" and id>") + QString::number(afterId) + QStringLiteral(" order by id"));
    if (changes.isEmpty()) return room;
    room = changes.fieldByName(QStringLiteral("xfh")).asString();
    afterId = changes.fieldByName(QStringLiteral("id")).asInteger();
  }
}

QString BillRemarkList(const QString &dh, const QDateTime &windowStart, const QDateTime &windowEnd) {
  // The bill number is matched as a substring of the log remark; each action comes once, sorted.
  db::Query actions = reportsql::readRows(
      QStringLiteral("select distinct cz from syslog where sj ") + SqlBetween(windowStart, windowEnd) +
      QStringLiteral(" and bz like ") + reportsql::Q(QLatin1Char('%') + dh + QLatin1Char('%')) +
      QStringLiteral(" and cz in ('撤单', '退押金', '部分结账', '房价调整', '换房', '账单拆分', '账单合并', '自动转换')") +
      QStringLiteral(" order by cz"));
  QStringList list;
  for (actions.first(); !actions.eof(); actions.next()) list << actions.field(0).asString();
  return list.join(QLatin1Char('/'));
}

platform::Money QuerySum(const QString &sql) { return reportsql::firstMoney(sql); }

}  // namespace auditcore
