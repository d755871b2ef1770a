#include "reconciliation.h"

#include "auditcore/businessday.h"
#include "auditcore/datamodule.h"
#include "auditcore/publicsys.h"
#include "auditcore/report/dayreports.h"
#include "auditcore/sysparam.h"
#include "auditlib/daydatachanged.h"
#include "db/core/error.h"
#include "platform/delphi.h"

namespace auditlib {
namespace {

QString rule(const QString &title, int after) {
  return QString(50, QLatin1Char('=')) + title + QString(after, QLatin1Char('='));
}

}  // namespace

void RepairLedgerLinks() {
  auditcore::Tdm &dm = *auditcore::dm;
  dm.ExecSql(QStringLiteral("delete from zwsyb where zwid not in(select id from zwb) and zwid>0"));
  dm.ExecSql(QStringLiteral("delete from zwsyb where syid not in(select id from syb) and syid>0"));
  // The stray charges are picked out first, each tested once against its own
  // bill's stay lines; joined to the bill's stays before the test, a charge
  // was tested once for every stay of its bill, over all the history. A
  // charge belongs to a stay line when bill and room both match: the joined
  // text alone took bill D003 room 8201 for bill D0038 room 201. The joined
  // texts must still agree as well, so that a blank-padded char column tells
  // its rooms apart from a varchar one's as it always did.
  dm.ExecSql(QStringLiteral("update zwb set fh=b.fh  from zwb a,rzmx b  where a.id in(select c.id from zwb c where "
                            "c.xmdm<>'YJ' and c.xmdm<>'FZ' and c.dh is not null and c.fh is not null and not exists("
                            "select null from rzmx d where d.dh=c.dh and d.fh=c.fh and d.dh+d.fh=c.dh+c.fh)) and a.dh=b.dh"));
}

QStringList CatchUpShiftDays(const QDateTime &start, const QDateTime &end) {
  // The data-changed test needs the day's window and report view; an earlier
  // call of the process may have left none, or another database's.
  if (!auditcore::LoadAuditTime()) throw db::Error(QStringLiteral("no night-audit time is set"));
  db::Transaction transaction(*auditcore::dm->adoConn);
  QStringList rebuilt;
  const QDateTime stop = end.addDays(1);
  for (QDateTime d = start; stop > d; d = d.addDays(1)) {
    const QString day = d.toString(QStringLiteral("yyyy-MM-dd"));
    if (DayDataChanged(day) != 1) continue;
    auditcore::CreateDayReports(day);
    rebuilt << day;
  }
  transaction.commit();
  return rebuilt;
}

std::vector<DetailReport> ShiftDetailReports(const auditcore::ShiftScope &scope, const auditcore::ShiftClauses &c) {
  const QString sep = QStringLiteral("|");
  const QString byOperator = QStringLiteral("|=") + auditcore::QuotedStr(scope.shiftOperator) +
                             (scope.byOperator ? QString() : QStringLiteral(" or 1=1"));
  std::vector<DetailReport> reports{
      {DetailGrid::Payments, QStringLiteral("当班收银明细"), QStringLiteral(" and zfsj ") + c.W + QStringLiteral("| | | | | |")}};
  switch (scope.handInMode) {
    case 0:
      reports.push_back({DetailGrid::HandIn, QStringLiteral("营业日报表-交班0"),
                         c.W + byOperator + sep + auditcore::SqlDateTime(scope.start) + sep +
                             auditcore::SqlDateTime(scope.end) + sep + c.X1 + sep});
      reports.push_back({DetailGrid::NotHandedIn, QStringLiteral("营业日报表-未交0"), QStringLiteral(" and b.zfsj ") + c.W});
      break;
    case 1:
      reports.push_back({DetailGrid::HandIn, QStringLiteral("营业日报表-交班1"), c.W + sep + c.X2 + c.X3 + sep + c.X1 + sep});
      reports.push_back(
          {DetailGrid::NotHandedIn, QStringLiteral("营业日报表-未交1"), QStringLiteral(" and b.zfsj ") + c.W + sep + c.V + sep});
      break;
    case 2:
      reports.push_back({DetailGrid::HandIn, QStringLiteral("营业日报表-交班2"), c.W + byOperator + sep + c.X1 + sep});
      reports.push_back({DetailGrid::NotHandedIn, QStringLiteral("营业日报表-未交2"), c.R + sep});
      break;
    default:
      break;
  }
  return reports;
}

QStringList ShiftAbnormalEvents(const QString &between) {
  db::Query refunds(auditcore::dm->connection());
  db::Query log(auditcore::dm->connection());
  auditcore::OpenQuery(refunds, QStringLiteral("select * from syb where (zwlx ='撤单退款' ) and zfsj ") + between);
  QStringList lines;
  for (refunds.first(); !refunds.eof(); refunds.next()) {
    const QDateTime paidAt = refunds.fieldByName(QStringLiteral("zfsj")).asDateTime();
    const QString bill = refunds.fieldByName(QStringLiteral("dh")).asString();
    QString line = platform::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn"), paidAt) + QStringLiteral("  操作员:") +
                   refunds.fieldByName(QStringLiteral("czy")).asString() + QStringLiteral("  单号:") + bill;
    auditcore::OpenQuery(log, QStringLiteral("select * from syslog where sj ") +
                                  auditcore::SqlBetween(paidAt.addSecs(-60), paidAt.addSecs(60)) +
                                  QStringLiteral(" and cz='撤单' and bz like ") + auditcore::QuotedLikeContains(bill));
    if (log.active() && !log.isEmpty()) {
      line += QStringLiteral("  ") + log.fieldByName(QStringLiteral("bz")).asString() + QStringLiteral("  退款:") +
              platform::FormatCurr(QStringLiteral("0.00"), -refunds.fieldByName(QStringLiteral("je")).asMoney());
    }
    lines << line + QLatin1Char('(') + refunds.fieldByName(QStringLiteral("zwlx")).asString() + QLatin1Char(')');
  }
  return lines;
}

bool IsSummaryHeading(const QString &itemText) {
  for (const char *mark : {"本班收付款", "本班应上缴", "本班未上缴", "--"}) {
    if (itemText.contains(QString::fromUtf8(mark))) return true;
  }
  return false;
}

QString BusinessSummaryRemark(const auditcore::BusinessSummary &s) {
  const QString crlf = QStringLiteral("\r\n");
  const auto spread = [](QString text, const char *before) {
    const QString mark = QString::fromUtf8(before);
    return text.replace(mark, QStringLiteral("\r\n") + mark).trimmed();
  };
  return rule(QStringLiteral("开房退房情况"), 58) + crlf + spread(s.labkFTF, "房租：") + crlf +
         rule(QStringLiteral("财务收入情况"), 59) + crlf + s.labCW0.trimmed() + crlf + s.labCW1.trimmed() + crlf +
         rule(QStringLiteral("收款退款情况"), 59) + crlf + spread(s.labZF, "收款合计：") + crlf + spread(s.labZF1, "所有收款：") +
         crlf + rule(QStringLiteral("宾客挂单情况"), 59) + crlf + s.labGD.trimmed() + crlf + s.labGD1.trimmed() + crlf +
         rule(QStringLiteral("当前房态情况"), 59) + crlf + spread(s.labFT, "总计：") + crlf +
         QStringLiteral("***注：括号()内区分为本操作员***");
}

}  // namespace auditlib
