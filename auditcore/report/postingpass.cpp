// The posting-date view (iFlag 0) of the daily room report: every stay line of
// a bill with a charge or payment in the window, with the room charges and other
// charges posted to its room within the window.

#include "auditcore/datamodule.h"
#include "auditcore/publicsys.h"
#include "auditcore/report/paymentrows.h"
#include "auditcore/report/roomreport.h"
#include "auditcore/report/stayline.h"
#include "auditcore/sysinfo.h"

namespace auditcore::roomreport {
namespace {

using reportsql::Q;
using reportsql::ReportDay;

QString stayQuery(const ReportDay &day) {
  if (isAccess()) {
    return QStringLiteral("select a.*,b.zdfh, b.name,b.fh as tzfh, b.lx, b.hykh, b.hykh, b.xydwname, b.lx  from rzmx a, "
                          "rzxx b where a.dh=b.dh and a.zt<>0 and (a.dh in (select dh from zwb where rzrq ") +
           day.window + QStringLiteral(" ) or a.dh in(select dh from syb where zwlx<>'结账退款' and zfsj ") + day.window +
           QStringLiteral(")) ") + QStringLiteral(" order by a.dh, a.fh");
  }
  // The bills with activity in the window are found once, by time, rather
  // than asked of every stay line of the history.
  return QStringLiteral("select  a.*,b.zdfh, b.name,b.fh as tzfh, b.lx, b.hykh, b.hykh, b.xydwname, b.lx  from rzmx a, "
                        "rzxx b where a.dh=b.dh and a.zt<>0 and a.dh in (select dh from zwb where rzrq ") +
         day.window + QStringLiteral(" union select dh from syb where zwlx<>'结账退款' and zfsj ") + day.window +
         QStringLiteral(") ") + QStringLiteral(" and (a.lddate is null  or a.lddate ") + day.window +
         QStringLiteral(" or a.lddate>") + SqlDateTime(day.start) + QLatin1Char(')') +
         QStringLiteral(" order by a.dh, a.fh");
}

class PostingPass {
 public:
  explicit PostingPass(const ReportDay &day) : day_(day) {}

  WrittenRooms run() {
    db::Query lines = reportsql::readRows(stayQuery(day_));
    for (lines.first(); !lines.eof(); lines.next()) {
      const StayLine line = StayLine::fromRow(lines);
      if (line.dh == lastDh_ && line.fh == lastFh_) continue;
      writeLine(line, line.fh);
      if (line.dh != lastDh_) writeExtraRooms(line);
      lastDh_ = line.dh;
      lastFh_ = line.fh;
      pauseAfterLine();
    }
    return houseRooms_;
  }

 private:
  QString ofRoom(const StayLine &line, const QString &fh) const {
    return QStringLiteral(" and dh=") + Q(line.dh) + QStringLiteral(" and zfh=") + Q(fh) + QStringLiteral(" and rzrq ") +
           day_.window;
  }

  bool roomNight(const StayLine &line, const QString &fh) const {
    return !reportsql::readRows(QStringLiteral("select top 1 id from zwb where xmlx='房租' and xmmc<>'房租调整' and "
                                               "xmdm='FZ' and JE>0  and SL>=0.5") +
                                ofRoom(line, fh))
                .isEmpty();
  }

  // Lines with nothing posted are left out when cancelled (state 3) or, when
  // settled or closed (2, 4), outside the window; house-use bills never are.
  bool keep(const StayLine &line, bool nothingPosted) const {
    if (!nothingPosted) return true;
    if (line.lx.trimmed() == QStringLiteral("自用房")) return true;
    if (line.zt == 3) return false;
    if (line.zt == 2 || line.zt == 4) {
      const bool leftBefore = line.lddate.isNull() || line.lddate.asDateTime() < day_.start;
      const bool arrivedAfter = !line.ldate.isNull() && line.ldate.asDateTime() > day_.end;
      return !(leftBefore || arrivedAfter);
    }
    return true;
  }

  void writeLine(const StayLine &line, const QString &fh) {
    const QString others = QStringLiteral("xmlx<>'房租' and xmlx<>'押金' and xmlx<>'定金'");
    const platform::Money fz = QuerySum(QStringLiteral("select sum(je) from zwb where xmlx='房租'") + ofRoom(line, fh));
    // The house bill's other charges count at list price; write-offs are payments.
    const platform::Money xf =
        QuerySum((line.isHouseBill() ? QStringLiteral("select sum(dj*sl) from zwb where ")
                                     : QStringLiteral("select sum(je) from zwb where ")) +
                 others + ofRoom(line, fh));
    bool isGZ = roomNight(line, fh);
    const bool nothingPosted = fz.isZero() && xf.isZero();
    if (!keep(line, nothingPosted)) return;
    if (nothingPosted && line.lx.trimmed() == QStringLiteral("自用房")) isGZ = true;
    insertRows(line, fh, fz, xf, isGZ);
    if (line.dh != paidDh_) {
      BuildPostingViewPayments(line.dh, fh, day_.text, day_.start, day_.end);
      paidDh_ = line.dh;
    }
  }

  void insertRows(const StayLine &line, const QString &fh, platform::Money fz, platform::Money xf, bool isGZ) {
    const QStringList values{Q(day_.text),
                             Q(line.dh),
                             Q(fh),
                             Q(line.name),
                             Q(reportsql::timeText(line.ldate)),
                             Q(line.lddate.asDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
                             Q(line.jffs),
                             line.fj.toString(),
                             fz.toString(),
                             xf.toString(),
                             (fz + xf).toString(),
                             Q(roomListOf(line, fh, day_)),
                             Q(BillRemarkList(line.dh, day_.start, day_.end)),
                             Q(QString()),
                             Q(line.memberOrCompany()),
                             Q(line.lx)};
    const QString head = QStringLiteral("insert into Rep_KF_YY(idate, dh, fh, name, ldate, lddate, jffs, fj, fz, xf, hj, "
                                        "tzfj, bz, zt, xyhyname, lx, iflag, isGZ) values(") +
                         values.join(QLatin1Char(','));
    const QString tail = QString::number(isGZ ? 1 : 0) + QLatin1Char(')');
    dm->ExecSql(head + QStringLiteral(",0, ") + tail);
    if (line.isHouseBill()) {
      // The house bill never settles: its window figures stand in both views.
      dm->ExecSql(head + QStringLiteral(",1, ") + tail);
      houseRooms_.insert(fh);
    }
  }

  // Rooms that received charges of the bill in the window without a stay line
  // in it get a row built from the bill's first line.
  void writeExtraRooms(const StayLine &line) {
    db::Query rooms = reportsql::readRows(
        QStringLiteral("select distinct zfh from zwb where xmlx<>'押金' and xmlx<>'定金' and rzrq ") + day_.window +
        QStringLiteral(" and dh=") + Q(line.dh) + QStringLiteral(" and zfh not in (select fh from rzmx ") +
        QStringLiteral("where dh=") + Q(line.dh) + QStringLiteral(") order by zfh"));
    for (rooms.first(); !rooms.eof(); rooms.next()) writeLine(line, rooms.field(0).asString());
  }

  const ReportDay &day_;
  QString lastDh_;
  QString lastFh_;
  QString paidDh_;
  WrittenRooms houseRooms_;
};

}  // namespace

WrittenRooms runPostingPass(const ReportDay &day) { return PostingPass(day).run(); }

}  // namespace auditcore::roomreport
