#include "shiftfigures.h"

#include "auditcore/publicsys.h"
#include "auditcore/shift/figurequery.h"
#include "auditcore/shift/shiftscope.h"
#include "auditcore/sysinfo.h"

namespace auditcore {
namespace {

using platform::Money;

QString posted(const QDateTime &start, const QDateTime &end) {
  return ChargeDateColumn + QLatin1Char(' ') + SqlBetween(start, end);
}

const QString kStayLines = QStringLiteral(
    "select count(id) as zsl from rzmx where ((zt<>3) or (zt=3 and lddate is not null)) and zt<>0 and dh<>'Z00001' ");

// Room-rent nights of stays after their first night: the lowest room-rent line
// of each first bill and room is the arrival, the rest are extensions. A line
// counts once for every stay line it names. Lines with the same first bill and
// room (compared as a stay line is) name the same stay lines, so the arrival is
// found among the line's own group alone, through the index on the first bill
// and room, rather than by grouping every rent line of the history.
QString extensionNights(const QDateTime &start, const QDateTime &end) {
  return QStringLiteral(
             "select isnull(sum(case when a.bz like '%按小时加收%' then 0 when abs(sl)>1 and je<>sl*dj and xmdm='fz' then 1 "
             "else sl end),0) as zsl from zwb a,rzmx b,rzxx c where a.xmlb='房租' and a.xmdm='FZ' and a.xmmc='房租'  and a.bz "
             "not like '%超时加钟:%' and ") +
         CountedChargeCondition(QStringLiteral("a.")) + QStringLiteral("  and a.") + posted(start, end) +
         QStringLiteral(" and b.zt in(1,2,3,4) and ") + RentLineNamesStay(QStringLiteral("a"), QStringLiteral("b")) +
         QStringLiteral(" and b.dh=c.dh and a.id<>(select min(f.id) from zwb f where f.dh_0=a.dh_0 and f.fh_0=a.fh_0 and "
                        "f.dh_0+f.fh_0=a.dh_0+a.fh_0 and f.xmlb='房租' and f.xmdm='FZ' and f.xmmc='房租' and ") +
         CountedChargeCondition(QStringLiteral("f.")) + QLatin1Char(')');
}

QString shiftStatSql(int kind, int measure, const QDateTime &start, const QDateTime &end) {
  const QString between = SqlBetween(start, end);
  if (measure == 0) {
    switch (kind) {
      case 0:
        return kStayLines + QStringLiteral(" and ldate") + between;
      case 1:
        return kStayLines + QStringLiteral(" and zt=2 and lddate") + between;
      case 3:
        return extensionNights(start, end);
      case 4:
        // The period's lines lead and each looks up its own stay: a list of
        // every cancelled stay would be read from the whole history first.
        return QStringLiteral(
                   "select isnull(sum(case when abs(sl)>1 and je<>sl*dj then -1 else sl end),0) as zsl from zwb a where "
                   "xmlb='房租' and xmmc='房租红冲' and a.bz like '%撤消入住%' and a.bz not like '%超时加钟:%' and a.bz not "
                   "like '%按小时加收%' and ") +
               posted(start, end) + QStringLiteral(" and exists(select null from rzxx c where c.dh=a.dh and c.zt=3) ");
      default:
        return QString();
    }
  }
  if (kind != 0) return QString();
  if (measure == 1) {
    return QStringLiteral("select isnull(sum(je),0) as zsl from zwb where xmlb='房租' and ") + CountedChargeCondition(QString()) +
           QStringLiteral(" and ") + posted(start, end);
  }
  if (measure == 2) {
    return QStringLiteral(
               "select isnull(sum(je),0) as zsl from zwb where xmlb<>'房租' and xmlb<>'押金' and xmlb<>'定金' and "
               "dh<>'Z00001' and ") +
           posted(start, end);
  }
  return QString();
}

}  // namespace

Money GetShiftStat(int kind, int measure, const QDateTime &start, const QDateTime &end) {
  const QString sql = shiftStatSql(kind, measure, start, end);
  return sql.isEmpty() ? Money() : FirstFigure(sql);
}

Money GetRoomRentSettled(int settled, const QDateTime &start, const QDateTime &end) {
  return FirstFigure(QStringLiteral("select sum(je) as zje from zwb where xmlb='房租' and ") + CountedChargeCondition(QString()) +
                     (settled == 1 ? QStringLiteral("  and fk=1 and ") : QStringLiteral("  and fk=0 and ")) +
                     posted(start, end));
}

Money GetRoomCount(const QString &status) {
  QString sql = QStringLiteral("select count(房号) as sl from 房间信息 where 属性='房间'");
  if (!status.isEmpty()) sql += QStringLiteral(" and 状态=") + QuotedStr(status);
  return FirstFigure(sql);
}

Money GetOperatorItemAmount(const QString &item, const QString &operatorName, const QDateTime &start, const QDateTime &end) {
  const QString who = QuotedStr(operatorName);
  const QString between = SqlBetween(start, end);
  if (item == QStringLiteral("房租")) return Money();
  if (item == QStringLiteral("非住客账")) {
    return FirstFigure(QStringLiteral("select sum(je) as zje from zwb where dh='Z00001' and xmdm<>'YJ' and czy=") + who +
                       QStringLiteral(" and ") + posted(start, end));
  }
  if (item == QStringLiteral("会员充值") || item == QStringLiteral("挂账结算")) {
    return FirstFigure(QStringLiteral("select sum(je) as zje from syb where zfsj ") + between + QStringLiteral(" and czy=") + who +
                       QStringLiteral("  and zwlx in(") + QuotedStr(item) + QLatin1Char(')'));
  }
  return FirstFigure(QStringLiteral("select sum(je) as zje from zwb where ") + OperatorChargeCondition(operatorName) +
                     QStringLiteral(" and ") + posted(start, end) + QStringLiteral(" and xmlb=") + QuotedStr(item));
}

bool IsChargeItem(const QString &item) {
  return item != QStringLiteral("房租") && item != QStringLiteral("非住客账") && item != QStringLiteral("会员充值") &&
         item != QStringLiteral("挂账结算");
}

QString OperatorChargeCondition(const QString &operatorName) {
  return QStringLiteral("dh<>'Z00001' and xmdm<>'YJ' and czy=") + QuotedStr(operatorName);
}

Money GetOperatorPaymentAmount(const QString &method, const QString &operatorName, const QDateTime &start,
                               const QDateTime &end) {
  const QString who = QuotedStr(operatorName);
  const QString between = SqlBetween(start, end);
  if (method == QStringLiteral("押金")) {
    return FirstFigure(QStringLiteral("select sum(je)as zje from zwb where xmlx in('押金','定金') and xmdm='YJ' and czy=") + who +
                       QStringLiteral(" and fksj ") + between);
  }
  return FirstFigure(QStringLiteral("select sum(je) as zje from syb where czy=") + who + QStringLiteral(" and zfsj ") + between +
                     QStringLiteral(" and zffs=") + QuotedStr(method));
}

}  // namespace auditcore
