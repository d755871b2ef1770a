#include "shiftscope.h"

#include "auditcore/publicsys.h"
#include "auditcore/sysparam.h"
#include "platform/delphi.h"

namespace auditcore {

HandInReckoning ReckoningOf(int handInMode) {
  switch (handInMode) {
    case 0:
      return HandInReckoning::CheckoutSummary;
    case 2:
      return HandInReckoning::ShiftReceipts;
    default:
      return HandInReckoning::DailyReport;
  }
}

ShiftClauses MakeShiftClauses(const ShiftScope &scope, bool excludePreAuth) {
  ShiftClauses c;
  c.W = SqlBetween(scope.start, scope.end);
  const QString who = QuotedStr(scope.shiftOperator);
  const HandInReckoning reckoning = ReckoningOf(scope.handInMode);
  if (scope.byOperator && scope.handInMode == 2) {
    c.P = QStringLiteral(" and b.czy=") + who;
    c.R = QStringLiteral(" and rzczy=") + who;
  }
  if (scope.byOperator && scope.handInMode == 0) {
    c.C = QStringLiteral(" and CZY=") + who;
    c.J = QStringLiteral("and jzczy=") + who;
  }
  if (excludePreAuth) {
    c.X1 = QStringLiteral(" and zffs not in('预授权') and zwlx not in('挂账结算')");
    c.X2 = QStringLiteral(" and tkfs not in('预授权')");
    c.X3 = QStringLiteral(" and fkfs not in('预授权')");
    if (reckoning == HandInReckoning::DailyReport) {
      const QString heldPreAuth = QStringLiteral(
          "from syb where zffs in('预授权') and dh in(select dh from rzxx where dh<>'Z00001' and zt in(0,1)) ");
      c.U = QStringLiteral(" union all select zffs,sum(je)as zje,count(id)as zsl ") + heldPreAuth +
            QStringLiteral(" group by zffs");
      c.V = QStringLiteral(" union all select dh,fh,zfsj,czy,zfh,zwlx,zwlx,zfsj,czy,zffs,je ") + heldPreAuth;
    }
  }
  return c;
}

bool ReadPreAuthExclusion() {
  return platform::StrToInt(GetSysParam(QStringLiteral("GBo_GzgsBbbtj"), QStringLiteral("0"))) == 1;
}

QString SettledInShift(const ShiftClauses &c) {
  return QStringLiteral("(JZDate") + c.W + QStringLiteral(" or (JZDate is null and TFSJ") + c.W + QStringLiteral("))");
}

QString CountedChargeCondition(const QString &alias) {
  const QString bz = alias + QStringLiteral("bz");
  return QStringLiteral("((cast(sl*10 as int)%10=0 and ") + bz + QStringLiteral(" not like '%按小时加收%') or ((cast(sl*10 as int)%10<>0 or ") +
         bz + QStringLiteral(" like '%按小时加收%') and ") + bz + QStringLiteral(" like '%BANTIAN已结账%'))");
}

QString RentLineNamesStay(const QString &line, const QString &stay) {
  const QString dh0 = line + QStringLiteral(".dh_0");
  const QString fh0 = line + QStringLiteral(".fh_0");
  const QString dh = stay + QStringLiteral(".dh");
  const QString fh = stay + QStringLiteral(".fh");
  const QString byId = fh + QStringLiteral("+'_C'+ltrim(str(") + stay + QStringLiteral(".id))");
  return dh + QLatin1Char('=') + dh0 + QStringLiteral(" and ((") + fh + QLatin1Char('=') + fh0 + QStringLiteral(" and ") + dh +
         QLatin1Char('+') + fh + QLatin1Char('=') + dh0 + QLatin1Char('+') + fh0 + QStringLiteral(") or (") + byId +
         QLatin1Char('=') + fh0 + QStringLiteral(" and ") + dh + QLatin1Char('+') + byId + QLatin1Char('=') + dh0 +
         QLatin1Char('+') + fh0 + QStringLiteral("))");
}

}  // namespace auditcore
