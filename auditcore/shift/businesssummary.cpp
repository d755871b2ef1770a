#include "businesssummary.h"

#include "auditcore/datamodule.h"
#include "auditcore/publicsys.h"
#include "auditcore/shift/figurequery.h"
#include "auditcore/shift/shiftfigures.h"
#include "auditcore/shift/shiftscope.h"
#include "auditcore/sysinfo.h"
#include "auditcore/sysparam.h"
#include "db/core/query.h"
#include "platform/delphi.h"

namespace auditcore {
namespace {

using platform::Money;

QString F0(Money value) { return platform::FormatCurr(QStringLiteral("0"), value); }
QString F1(Money value) { return platform::FormatCurr(QStringLiteral("0.0"), value); }
QString F2(Money value) { return platform::FormatCurr(QStringLiteral("0.00"), value); }

// A rate in percent, reckoned in floating point and kept to four decimals.
Money percentOf(Money part, Money whole) { return Money::fromDouble(part.toDouble() * 100 / whole.toDouble()); }

struct Period {
  QDateTime start;
  QDateTime end;
  QString operatorName;

  QString between() const { return SqlBetween(start, end); }
  QString posted() const { return ChargeDateColumn + QLatin1Char(' ') + between(); }
};

// A room move or a merged bill leaves old rent lines pointing at a stay that no
// longer exists; pointing them at the current one lets extensions be counted.
// Only the bills with a line posted in the period are mended: a rent line can
// change the period's extensions only by joining or leaving the group of a
// stay that a rent line of the period names, and such a line belongs to that
// stay's bill, which the period's rent lines name. The rest of the ledger is
// mended when a period of its own is shown. The item is tested first, so that
// only rent lines are looked up. A line names a stay only through its first
// bill, so the stays are looked up by that bill's index. A line that already
// names its own bill and room, byte for byte, would be set to what it holds:
// it is passed over before any stay is looked up. The binary collation tells
// case and width apart, the lengths trailing blanks.
void repairFirstRooms(const QString &posted) {
  dm->ExecSql(QStringLiteral("update zwb set dh_0=dh,fh_0=fh where xmlb='房租' and id in( select l.id from zwb l where "
                             "l.xmlb='房租' and case when l.dh_0 collate Chinese_PRC_BIN2=l.dh and l.fh_0 collate "
                             "Chinese_PRC_BIN2=l.fh and datalength(l.dh_0)=datalength(l.dh) and "
                             "datalength(l.fh_0)=datalength(l.fh) then 0 else 1 end=1 and l.dh in(select dh from zwb where ") +
              posted + QStringLiteral(" union select dh_0 from zwb where xmlb='房租' and ") + posted +
              QStringLiteral(") and not exists(select null from rzmx s where ") +
              RentLineNamesStay(QStringLiteral("l"), QStringLiteral("s")) + QStringLiteral("))"));
}

// Walks the rows of a grouped list; a list that fails to read has none.
template <typename Row>
void eachRow(const QString &sql, Row row) {
  db::Query query;
  OpenQuery(query, sql);
  for (query.first(); !query.eof(); query.next()) row(query);
}

QString roomsLine(const Period &p, Money rooms) {
  const Money opened = GetShiftStat(0, 0, p.start, p.end);
  const Money extended = GetShiftStat(3, 0, p.start, p.end);
  const Money cancelled = GetShiftStat(4, 0, p.start, p.end);
  const Money vacated = GetShiftStat(1, 0, p.start, p.end);
  const Money nights = opened + extended + cancelled;
  return QStringLiteral("开房：") + F0(opened) + QStringLiteral("间，退房：") + F0(vacated) + QStringLiteral("间，续住：") +
         F1(extended) + QStringLiteral("间，撤消：") + F1(cancelled) + QStringLiteral("间，入住率：") +
         F2(percentOf(nights, rooms)) + QStringLiteral("，退房率：") + F2(percentOf(vacated, rooms)) +
         QStringLiteral("%     房租：") + F2(GetShiftStat(0, 1, p.start, p.end)) + QStringLiteral("，房间消费：") +
         F2(GetShiftStat(0, 2, p.start, p.end)) + QStringLiteral("，天数：") + F1(nights);
}

// One pass over the period's charges gives each item's total, the operator's
// share of it and the paid and open parts of room rent; figure by figure,
// each read the period's charges again. A group is listed when a line of it
// counts, as when the total alone was grouped. A null item names no charge.
QString incomeByItem(const Period &p, Money &total) {
  const QString counted = CountedChargeCondition(QString());
  QString text;
  eachRow(QStringLiteral("select xmlb,sum(case when xmdm<>'YJ' and ") + counted +
              QStringLiteral(" then je end) as zje,sum(case when xmlb is not null and ") +
              OperatorChargeCondition(p.operatorName) + QStringLiteral(" then je end) as own,sum(case when ") + counted +
              QStringLiteral(" and fk=1 then je end) as paid,sum(case when ") + counted +
              QStringLiteral(" and fk=0 then je end) as unpaid from zwb where ") + p.posted() +
              QStringLiteral(" group by xmlb having count(case when xmdm<>'YJ' and ") + counted +
              QStringLiteral(" then 1 end)>0"),
          [&](const db::Query &q) {
            const QString item = q.fieldByName(QStringLiteral("xmlb")).asString();
            const Money amount = q.fieldByName(QStringLiteral("zje")).asMoney();
            total += amount;
            text += item + QStringLiteral("：") + F2(amount);
            if (item.trimmed() != QStringLiteral("房租")) {
              const Money own = IsChargeItem(item) ? q.fieldByName(QStringLiteral("own")).asMoney()
                                                   : GetOperatorItemAmount(item, p.operatorName, p.start, p.end);
              text += QLatin1Char('(') + F2(own) + QLatin1Char(')');
            } else {
              text += QStringLiteral("(已结:") + F2(q.fieldByName(QStringLiteral("paid")).asMoney()) + QStringLiteral(",未结:") +
                      F2(q.fieldByName(QStringLiteral("unpaid")).asMoney()) + QStringLiteral(")\r\n");
            }
            text += QStringLiteral("    ");
          });
  const std::optional<Money> house =
      ReadFigure(QStringLiteral("select sum(je) as zje  from zwb where dh='Z00001' and xmdm<>'YJ' and ") + p.posted());
  if (house) text += QStringLiteral("(其中非住客账") + F2(*house) + QLatin1Char(')');
  return text;
}

QString accountsReceived(const Period &p, Money &total) {
  QString text;
  eachRow(QStringLiteral("select zwlx,sum(je) as zje from syb where zfsj ") + p.between() +
              QStringLiteral("  and zwlx in('会员充值','挂账结算') group by zwlx"),
          [&](const db::Query &q) {
            const QString type = q.fieldByName(QStringLiteral("zwlx")).asString();
            const Money amount = q.fieldByName(QStringLiteral("zje")).asMoney();
            total += amount;
            text += type + QStringLiteral("：") + F2(amount) + QLatin1Char('(') +
                    F2(GetOperatorItemAmount(type, p.operatorName, p.start, p.end)) + QStringLiteral(")   ");
          });
  return text + QStringLiteral("财务合计：") + F2(total);
}

QString paymentsByMethod(const Period &p) {
  QString text;
  Money all;
  Money operatorShare;
  eachRow(QStringLiteral("select zffs,sum(je) as zje from syb where zfsj ") + p.between() + QStringLiteral(" group by zffs"),
          [&](const db::Query &q) {
            const QString method = q.fieldByName(QStringLiteral("zffs")).asString();
            const Money amount = q.fieldByName(QStringLiteral("zje")).asMoney();
            const Money share = GetOperatorPaymentAmount(method, p.operatorName, p.start, p.end);
            all += amount;
            operatorShare += share;
            text += method + QStringLiteral("：") + F2(amount) + QLatin1Char('(') + F2(share) + QStringLiteral(")  ");
          });
  text += QStringLiteral("   收款合计：") + F2(all) + QLatin1Char('(') + F2(operatorShare) + QLatin1Char(')');
  const std::optional<Money> deposits = ReadFigure(
      QStringLiteral("select sum(je)as zje from zwb where xmlx in('押金','定金') and xmdm='YJ' and fksj") + p.between());
  if (deposits) {
    text += QStringLiteral("，其中押金：") + F2(*deposits) + QLatin1Char('(') +
            F2(GetOperatorPaymentAmount(QStringLiteral("押金"), p.operatorName, p.start, p.end)) + QLatin1Char(')');
  }
  return text;
}

QString cashInAndOut(const Period &p) {
  const auto sum = [&](const char *condition) {
    return FirstFigure(QStringLiteral("select sum(je) as zje from syb where ") + QString::fromUtf8(condition) +
                       QStringLiteral(" and zfsj ") + p.between() + QLatin1Char(' '));
  };
  const Money cashIn = sum("zffs='现金' and je>0");
  const Money cashOut = sum("zffs='现金' and je<0");
  const Money allIn = sum("je>0");
  const Money allOut = sum("je<0");
  return QStringLiteral("现金收款：") + F2(cashIn) + QStringLiteral("，现金退款：") + F2(-cashOut) + QStringLiteral("，相抵后：") +
         F2(cashIn + cashOut) + QStringLiteral("     所有收款：") + F2(allIn) + QStringLiteral("，所有退款：") + F2(-allOut) +
         QStringLiteral("，相抵后：") + F2(allIn + allOut);
}

// Bills left open (挂单) with their checkout time in the period, after
// `label`; nothing when the statement cannot be read.
std::optional<QString> openBills(const QString &sql, const QString &label) {
  db::Query query;
  OpenQuery(query, sql);
  if (query.eof()) return std::nullopt;
  const auto money = [&](const char *column) { return query.fieldByName(QString::fromLatin1(column)).asMoney(); };
  const Money refund = money("zytje");
  return label + F0(money("zsl")) + QStringLiteral("     押金：") + F2(money("zyj")) + QStringLiteral("     房租：") +
         F2(money("zfzje")) + QStringLiteral("     消费：") + F2(money("zxfje")) + QStringLiteral("     挂单金额：") +
         F2(money("zgdje")) +
         (refund > Money() ? QStringLiteral("     应退金额：") + F2(refund) : QStringLiteral("     应收金额：") + F2(-refund));
}

void openBillLines(const Period &p, BusinessSummary &out) {
  const QString all = QStringLiteral(
                          "select count(id)as zsl,sum(yj)as zyj,sum(fzje)as zfzje,sum(xfje-fzje)as zxfje,sum(GDJE)as "
                          "zgdje,sum(yj-GDJE)as zytje  from rzxx where zt=4 and tfsj ") +
                      p.between();
  if (const auto line = openBills(all, QStringLiteral("挂单数："))) out.labGD = *line;
  const QString own = all + QStringLiteral(" and jzczy=") + QuotedStr(p.operatorName);
  if (const auto line = openBills(own, QStringLiteral("（挂单："))) out.labGD1 = *line + QStringLiteral("）");
}

QString roomStatus(Money rooms) {
  const Money occupied = GetRoomCount(QStringLiteral("入住房"));
  return QStringLiteral("空房间：") + F0(GetRoomCount(QStringLiteral("空房间"))) + QStringLiteral("，入住房：") + F0(occupied) +
         QStringLiteral("，打扫中：") + F0(GetRoomCount(QStringLiteral("打扫中"))) + QStringLiteral("，修理中：") +
         F0(GetRoomCount(QStringLiteral("修理中"))) + QStringLiteral("，预留房：") + F0(GetRoomCount(QStringLiteral("预留房"))) +
         QStringLiteral("     总计：") + F0(rooms) + QStringLiteral("，住客率：") + F2(percentOf(occupied, rooms)) +
         QLatin1Char('%');
}

}  // namespace

BusinessSummary ShowBusinessSummary(const QDateTime &start, const QDateTime &end, const QString &operatorName) {
  const Period period{start, end, operatorName};
  repairFirstRooms(period.posted());
  Money rooms = GetRoomCount(QString());
  // Without rooms the rates are taken over one room rather than failing.
  if (rooms.isZero()) rooms = Money::fromUnits(Money::kScale);

  BusinessSummary out;
  out.reportParams = QStringLiteral("| | | and ") + period.posted() + QLatin1Char('|');
  out.labkFTF = roomsLine(period, rooms);
  Money financeTotal;
  out.labCW0 = incomeByItem(period, financeTotal);
  out.labCW1 = accountsReceived(period, financeTotal);
  out.labZF = paymentsByMethod(period);
  out.labZF1 = cashInAndOut(period);
  openBillLines(period, out);
  out.labFT = roomStatus(rooms);
  return out;
}

QString ShowSettlementRemarks(const QDateTime &start, const QDateTime &end) {
  QString remarks;
  eachRow(QStringLiteral("select (zwlx+'-'+zffs)as xmlb,sum(je)as zje from syb a where (zwlx in('挂账结算') or "
                         "zffs='预授权') and zfsj ") +
              SqlBetween(start, end) + QStringLiteral(" group by zwlx+'-'+zffs "),
          [&](const db::Query &q) {
            remarks += q.fieldByName(QStringLiteral("xmlb")).asString() + QLatin1Char(':') +
                       F2(q.fieldByName(QStringLiteral("zje")).asMoney()) + QStringLiteral("  ");
          });
  remarks = remarks.trimmed();
  return remarks.isEmpty() ? QString() : QStringLiteral("*备注说明*：") + remarks;
}

}  // namespace auditcore
