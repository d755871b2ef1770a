#include "shiftsummary.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>

#include "auditcore/datamodule.h"
#include "auditcore/publicsys.h"
#include "auditcore/sysinfo.h"
#include "auditcore/sysparam.h"
#include "db/core/query.h"
#include "platform/clock.h"
#include "platform/delphi.h"
#include "platform/process.h"

namespace auditcore {
namespace {

using platform::Money;

const Money kHeading = Money::fromUnits(-Money::kScale);
const QString kHouseBill = QStringLiteral("'Z00001'");
const QString kTagPrefix = QStringLiteral("JB");
const QString kTagTime = QStringLiteral("yyyyMMddHHmmss");

class SummaryWriter {
 public:
  explicit SummaryWriter(const ShiftSummaryTable &table) : table_(table) {}

  void heading(const QString &text) const { table_.AddSummaryRow(text, kHeading, kHeading); }

  // One value row per row of the statement, then the 合计 row of the list.
  void list(const QString &sql, const QString &itemColumn) const {
    db::Query query;
    OpenQuery(query, sql);
    Money count;
    Money amount;
    for (query.first(); !query.eof(); query.next()) {
      const Money zsl = query.fieldByName(QStringLiteral("zsl")).asMoney();
      const Money zje = query.fieldByName(QStringLiteral("zje")).asMoney();
      count += zsl;
      amount += zje;
      table_.AddSummaryRow(query.fieldByName(itemColumn).asString(), zsl, zje);
    }
    table_.AddSummaryRow(QStringLiteral("合计"), count, amount);
  }

  // The payment methods of the daily report's reckoning, every one listed.
  void dailyReportMethods(const ShiftClauses &c) const {
    QString sql = QStringLiteral("select name as zffs,0 as zje,0 as zsl from fkfs ");
    if (GetSysParam(QStringLiteral("GBo_XYKYSQ"), QStringLiteral("0")) == QLatin1String("1"))
      sql += QStringLiteral(" union select '信用预授权',0,0");
    db::Query query;
    OpenQuery(query, sql);
    Money count;
    Money amount;
    for (query.first(); !query.eof(); query.next()) {
      const QString method = query.fieldByName(QStringLiteral("zffs")).asString();
      const MethodFigure figure = DailyReportMethodAmount(c, method);
      count += figure.count;
      amount += figure.amount;
      table_.AddSummaryRow(method, figure.count, figure.amount);
    }
    table_.AddSummaryRow(QStringLiteral("合计"), count, amount);
  }

 private:
  const ShiftSummaryTable &table_;
};

QString collectedByMethod(const ShiftClauses &c) {
  return QStringLiteral(
             "select a.name, count(b.id) as zsl, sum(b.je) as zje from fkfs a left join syb b on a.name=b.zffs where zfsj") +
         c.W + c.P + QStringLiteral(" group by a.name");
}

QString collectedByType(const ShiftClauses &c) {
  return QStringLiteral("select zwlx, count(id) as zsl, sum(je) as zje from syb b where zfsj ") + c.W + c.P +
         QStringLiteral(" group by zwlx");
}

QString dueByMethod(HandInReckoning reckoning, const ShiftClauses &c) {
  if (reckoning == HandInReckoning::CheckoutSummary) {
    return QStringLiteral("select zffs,sum(je) as zje,count(id) as zsl from syb b where ((dh='Z00001' and zfsj ") + c.W + c.C +
           QStringLiteral(") or (dh in(select dh from rzxx where ") + SettledInShift(c) +
           QStringLiteral(" and zt=2 and dh<>'Z00001'") + c.J +
           QStringLiteral(") and bz not in('消费付现','部分结账','账务调整') and zwlx not in('账务调整')) "
                          " or (zwlx in('会员充值','挂账结算','账务调整') and  zfsj ") +
           c.W + c.C + QStringLiteral(") or (bz in('消费付现','部分结账','账务调整') and  zfsj ") + c.W + c.C +
           QStringLiteral(")) ") + c.X1 + QStringLiteral(" group by zffs");
  }
  return QStringLiteral("select zffs,sum(je) as zje,count(id) as zsl from syb b where zfsj ") + c.W + c.X1 + c.P +
         QStringLiteral(" group by zffs");
}

QString dueByType(HandInReckoning reckoning, const ShiftClauses &c) {
  switch (reckoning) {
    case HandInReckoning::CheckoutSummary:
      // Deposit lines of a bill only mirror its payments: none of the three
      // kinds of line may bring them in, or the list exceeds the payments due.
      return QStringLiteral("select xmlb,sum(je)as zje,count(id)as zsl  from zwb a where ((dh='Z00001' and fksj ") + c.W + c.C +
             QStringLiteral(")  or (dh in (select dh from rzxx where ") + SettledInShift(c) + c.J +
             QStringLiteral(" and zt=2 and dh<>'Z00001') and fk2=0)  or (fk2=1 and fksj ") + c.W + c.C +
             QStringLiteral(")) and xmlx not in('押金','定金') group by xmlb  union all   select zwlx,sum(je),count(id)  "
                            "from syb where zwlx in('会员充值','挂账结算') and  zfsj ") +
             c.W + c.C + c.X1 +
             QStringLiteral(" group by zwlx union all  select '抹零',sum(mlje),count(id)  from( select (case when "
                            "isnull(mlje,0)<>0 then -mlje else yj+yjzk-xfje-mlje-tkje end)as mlje,id  from rzxx where ") +
             SettledInShift(c) + c.J +
             QStringLiteral(" and zt=2 and dh<>'Z00001' and  (isnull(mlje,0)<>0 or (yj+yjzk-xfje-mlje<>tkje and "
                            "yj+yjzk-xfje-mlje<>-tkje and xfje>=fzje)))aa");
    case HandInReckoning::DailyReport:
      return QStringLiteral("select xmlb,sum(b.je)as zje,count(b.id)as zsl  from rzxx a, zwb b where b.xmlx<>'押金' and "
                            "b.xmlx<>'定金' and a.zt<>0 ") +
             c.X2 + c.X3 + QStringLiteral(" and a.dh=b.dh and b.dh<>'Z00001' and b.") + ChargeDateColumn + QLatin1Char(' ') +
             c.W + QStringLiteral(" and ") + CountedChargeCondition(QStringLiteral("b.")) +
             QStringLiteral(" group by xmlb   union all   select zwlx,sum(je),count(id)  from syb where (dh='Z00001' or zwlx "
                            "in('会员充值','挂账结算')) and zfsj ") +
             c.W + c.X1 + QStringLiteral(" group by zwlx");
    case HandInReckoning::ShiftReceipts:
      break;
  }
  return QStringLiteral("select zwlx as xmlb,sum(je)as zje,count(id) as zsl from syb b where zfsj ") + c.W + c.P + c.X1 +
         QStringLiteral(" group by zwlx");
}

// The deposits, advance payments and cancellation refunds of the bills still
// open (reserved, in house or hung). Looked up by kind and open bill, the
// house bill's long history of other payments is passed over.
const QString kHeldDeposits = QStringLiteral(
    "zwlx in('定金','押金','撤单退款') and dh in(select dh from rzxx where zt in(0,1,4))");

// What the guests in house hold at the moment of the rebuild; no shift window.
QString heldByMethod(HandInReckoning reckoning, const ShiftClauses &c) {
  switch (reckoning) {
    case HandInReckoning::CheckoutSummary:
      return QStringLiteral("select zffs,sum(je)as zje,count(distinct id)as zsl from SYB where ") + kHeldDeposits +
             QStringLiteral(" group by zffs");
    case HandInReckoning::DailyReport:
      return QStringLiteral(
                 "select a.tkfs as zffs,sum(yj+yjzk-xfje)as zje,count(distinct a.id)as zsl from rzxx a  where "
                 "a.dh<>'Z00001' and a.zt in(0,1) and (yj+yjzk-xfje)>0  group by a.tkfs") +
             c.U;
    case HandInReckoning::ShiftReceipts:
      break;
  }
  return QStringLiteral(
             "select a.tkfs as zffs,sum(xfje-yj-yjzk)as zje,count(distinct a.id)as zsl from rzxx a  where a.dh<>'Z00001' "
             "and a.zt in(0,1) and (yj+yjzk-xfje)<0 ") +
         c.R + QStringLiteral(" group by a.tkfs");
}

QString heldByType(HandInReckoning reckoning, const ShiftClauses &c) {
  switch (reckoning) {
    case HandInReckoning::CheckoutSummary:
      return QStringLiteral("select zwlx as xmlb,sum(je)as zje,count(distinct id)as zsl from SYB where ") + kHeldDeposits +
             QStringLiteral(" group by zwlx");
    case HandInReckoning::DailyReport:
      return QStringLiteral(
                 "select (case when zt=0 then '定金' else '押金' end)as xmlb,sum(yj+yjzk-xfje)as zje,count(distinct "
                 "a.id)as zsl  from rzxx a where a.dh<>'Z00001' and a.zt in(0,1) and (yj+yjzk-xfje)>0  group by zt") +
             c.U;
    case HandInReckoning::ShiftReceipts:
      break;
  }
  return QStringLiteral(
             "select (case when zt=0 then '定金' else '押金' end)as xmlb,sum(xfje-yj-yjzk)as zje,count(distinct a.id)as zsl "
             " from rzxx a where a.dh<>'Z00001' and a.zt in(0,1) and (yj+yjzk-xfje)<0 ") +
         c.R + QStringLiteral(" group by zt");
}

QString dueLabel(int handInMode) {
  switch (handInMode) {
    case 0:
      return QStringLiteral("（按结账汇总金额）");
    case 1:
      return QStringLiteral("（按营业日报表金额）");
    case 2:
      return QStringLiteral("（按当班收银金额）");
    default:
      return QString();
  }
}

// A handover's remark may carry its expected amount as "AutoSJJE:" + amount +
// "|". People type these remarks, so a handover takes the amount only when it
// is a well-formed number; any other text leaves it to the rules below rather
// than failing every later summary.
void repairHandoverTotals() {
  const QString marker = QStringLiteral("AutoSJJE:");
  db::Query query;
  OpenQuery(query, QStringLiteral("select id, bz from jjb where AutoSJJE is null and bz like '%AutoSJJE:%|%'"));
  for (query.first(); !query.eof(); query.next()) {
    const QString remark = query.fieldByName(QStringLiteral("bz")).asString();
    const qsizetype from = remark.indexOf(marker, 0, Qt::CaseInsensitive) + marker.size();
    const qsizetype to = remark.indexOf(QLatin1Char('|'), from);
    if (to <= from) continue;
    const std::optional<Money> amount = Money::parse(remark.mid(from, to - from));
    if (!amount) continue;
    dm->ExecSql(QStringLiteral("update jjb set AutoSJJE=") + amount->toString() + QStringLiteral(" where id=") +
                QString::number(query.fieldByName(QStringLiteral("id")).asInteger()));
  }
  dm->ExecSql(QStringLiteral("update jjb set SJSJJE=(select sum(sjje) from jbmx where jjid=jjb.id) where SJSJJE is null"));
  dm->ExecSql(QStringLiteral("update jjb set BYJE=(select sum(xfbyj) from jbmx where jjid=jjb.id) where BYJE is null"));
  dm->ExecSql(QStringLiteral("update jjb set AutoSJJE=0 where  AutoSJJE is null and BYJE is not null"));
}

// Every handover of the database: expected against handed-in amounts where
// they differ, and the float handed down.
void listHandoverHistory(const ShiftSummaryTable &table) {
  const auto rows = [&](const QString &sql, const auto &count, const QString &amountColumn) {
    db::Query query;
    OpenQuery(query, sql);
    for (query.first(); !query.eof(); query.next()) {
      const QString text = platform::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn"),
                                                    query.fieldByName(QStringLiteral("idate")).asDateTime()) +
                           QLatin1Char('(') + query.fieldByName(QStringLiteral("jbczy")).asString() + QLatin1Char(')');
      table.AddSummaryRow(text, count(query), query.fieldByName(amountColumn).asMoney());
    }
  };
  table.AddSummaryRow(QStringLiteral("--应缴实缴变化(时间|应缴|实缴)"), kHeading, kHeading);
  rows(QStringLiteral("select * from jjb where autosjje<>sjsjje "),
       [](const db::Query &q) { return q.fieldByName(QStringLiteral("autosjje")).asMoney(); }, QStringLiteral("sjsjje"));
  table.AddSummaryRow(QStringLiteral("--下放备用金(时间| |备用金)"), kHeading, kHeading);
  rows(QStringLiteral("select * from jjb where byje<>0 "), [](const db::Query &) { return Money(); },
       QStringLiteral("byje"));
}

}  // namespace

ShiftSummaryTable::ShiftSummaryTable() : ShiftSummaryTable(MachineKey(), QCoreApplication::applicationPid(), platform::now()) {}

ShiftSummaryTable::ShiftSummaryTable(const QString &machine, qint64 process, const QDateTime &made) {
  // The random part keeps apart the summaries one process makes within a second.
  const QString random = QString::number(QRandomGenerator::global()->bounded(0x1000000), 16).rightJustified(6, QLatin1Char('0'));
  tag_ = kTagPrefix + made.toString(kTagTime) + QLatin1Char('-') + machine + QLatin1Char('-') + QString::number(process) +
         QLatin1Char('-') + random;
}

ShiftSummaryTable::ShiftSummaryTable(QString tag) : tag_(std::move(tag)) {}

QString ShiftSummaryTable::MachineKey() {
  const QByteArray machine = QSysInfo::machineUniqueId() + '/' + QSysInfo::machineHostName().toUtf8();
  return QString::fromLatin1(QCryptographicHash::hash(machine, QCryptographicHash::Md5).toHex().left(8));
}

void ShiftSummaryTable::ClearAbandoned() {
  static const QRegularExpression form(QStringLiteral("^JB([0-9]{14})-([0-9a-f]{8})-([0-9]+)-[0-9a-f]{6}$"));
  const QString thisMachine = MachineKey();
  const QDateTime dayAgo = platform::now().addDays(-1);
  db::Query tags;
  OpenQuery(tags, QStringLiteral("select distinct tempflag from Rep_KF_JB where tempflag like 'JB%'"));
  for (tags.first(); !tags.eof(); tags.next()) {
    const QString tag = tags.field(0).asString();
    const QRegularExpressionMatch parts = form.match(tag);
    if (!parts.hasMatch()) continue;
    const QDateTime made = QDateTime::fromString(parts.captured(1), kTagTime);
    const bool deadHere = parts.captured(2) == thisMachine && !platform::ProcessRunning(parts.captured(3).toLongLong());
    if (deadHere || (made.isValid() && made < dayAgo)) ShiftSummaryTable(tag).Clear();
  }
}

QString ShiftSummaryTable::SelectSql() const {
  return QStringLiteral("select * from Rep_KF_JB where tempflag=") + QuotedStr(tag_) + QStringLiteral(" order by id");
}

void ShiftSummaryTable::Clear() const {
  dm->ExecSql(QStringLiteral("delete from Rep_KF_JB where tempflag=") + QuotedStr(tag_));
}

void ShiftSummaryTable::AddSummaryRow(const QString &text, Money sl, Money je) const {
  if (sl == kHeading && je == kHeading) {
    dm->ExecSql(QStringLiteral("insert into Rep_KF_JB(xmmc, tempflag) values(") + QuotedStr(text) + QLatin1Char(',') +
                QuotedStr(tag_) + QLatin1Char(')'));
    return;
  }
  dm->ExecSql(QStringLiteral("insert into Rep_KF_JB(xmmc, sl, je, tempflag) values(") + QuotedStr(QStringLiteral("  ") + text) +
              QLatin1Char(',') + sl.toString() + QLatin1Char(',') + je.toString() + QLatin1Char(',') + QuotedStr(tag_) +
              QLatin1Char(')'));
}

void BuildShiftSummary(const ShiftSummaryTable &table, const ShiftScope &scope) {
  const SummaryWriter out(table);
  ShiftSummaryTable::ClearAbandoned();
  table.Clear();

  const ShiftClauses collected = MakeShiftClauses(scope, false);
  QString collectedHeading = QStringLiteral("本班收付款");
  if (scope.byOperator && scope.handInMode != 1) collectedHeading += QStringLiteral("（按操作员交接）");
  out.heading(collectedHeading);
  out.heading(QStringLiteral("--按支付方式"));
  out.list(collectedByMethod(collected), QStringLiteral("name"));
  out.heading(QStringLiteral("--按类型"));
  out.list(collectedByType(collected), QStringLiteral("zwlx"));

  const ShiftClauses c = MakeShiftClauses(scope, ReadPreAuthExclusion());
  const HandInReckoning reckoning = ReckoningOf(scope.handInMode);
  out.heading(QStringLiteral("本班应上缴") + dueLabel(scope.handInMode));
  out.heading(QStringLiteral("--按支付方式"));
  if (reckoning == HandInReckoning::DailyReport) {
    out.dailyReportMethods(c);
  } else {
    out.list(dueByMethod(reckoning, c), QStringLiteral("zffs"));
  }
  out.heading(QStringLiteral("--按类型"));
  out.list(dueByType(reckoning, c), QStringLiteral("xmlb"));

  out.heading(QStringLiteral("本班未上缴"));
  out.heading(QStringLiteral("--按支付方式"));
  out.list(heldByMethod(reckoning, c), QStringLiteral("zffs"));
  out.heading(QStringLiteral("--按类型"));
  out.list(heldByType(reckoning, c), QStringLiteral("xmlb"));

  const bool handoverHistory = SysInfo.YJSJFlag == 1;
  if (handoverHistory) repairHandoverTotals();
  out.heading(QStringLiteral("备注：特别说明"));
  if (handoverHistory) listHandoverHistory(table);
}

}  // namespace auditcore

namespace auditcore {

MethodFigure DailyReportMethodAmount(const ShiftClauses &shift, const QString &method) {
  MethodFigure figure;
  const QString &between = shift.W;
  const QString chargeWindow = ChargeDateColumn + QLatin1Char(' ') + between;
  QString houseAndAccounts;
  if (method.trimmed() != QStringLiteral("抹零")) {
    houseAndAccounts = QStringLiteral("select sum(zje)as zzje from( select sum(je)as zje from zwb where dh='Z00001' and ") +
                       chargeWindow + QStringLiteral(" and fkfs=") + QuotedStr(method) + shift.X3 +
                       QStringLiteral(" Union All  select sum(je) as zje from syb a where zwlx in('会员充值','挂账结算') and zfsj ") +
                       between + QStringLiteral(" and zffs=") + QuotedStr(method) + shift.X1 + QStringLiteral(" )aa");
  } else {
    houseAndAccounts = QStringLiteral(
                           "select sum(zje)as zzje from( select sum(mlje)as zje from rzxx where zt=2 and dh<>'Z00001' and ") +
                       SettledInShift(shift) +
                       QStringLiteral(" Union All  select sum(dj*sl-je) as zje from zwb where dh='Z00001' and dj*sl-je<>0 and ") +
                       chargeWindow + QStringLiteral(" )aa");
  }
  const Money one = Money::fromUnits(Money::kScale);
  db::Query query;
  OpenQuery(query, houseAndAccounts);
  if (!query.eof()) {
    figure.amount += query.fieldByName(QStringLiteral("zzje")).asMoney();
    figure.count += one;
  }

  // Per guest bill with counted charges in the shift: the bill's settlement
  // method takes its charges less what other methods paid on it; any other
  // method takes what it paid on the bill. Bills the list by type leaves out
  // as pre-authorised stay out here too, so that both lists agree.
  OpenQuery(query, QStringLiteral("select a.dh,a.tkfs,sum(je) as zje from rzxx a, zwb b where b.xmlx<>'押金' and "
                                  "b.xmlx<>'定金' and ") +
                       CountedChargeCondition(QStringLiteral("b.")) +
                       QStringLiteral("  and b.dh<>'Z00001' and a.zt<>0") + shift.X2 + shift.X3 +
                       QStringLiteral(" and a.dh=b.dh and b.") + chargeWindow +
                       QStringLiteral(" group by a.dh,a.tkfs"));
  db::Query payments;
  for (query.first(); !query.eof(); query.next()) {
    const QString bill = QuotedStr(query.fieldByName(QStringLiteral("dh")).asString());
    const QString settledBy = query.fieldByName(QStringLiteral("tkfs")).asString();
    const QString billPayments = QStringLiteral("select sum(je)as zje from syb where dh=") + bill +
                                 QStringLiteral(" and zwlx not in('会员充值','挂账结算')");
    if (settledBy == method) {
      figure.count += one;
      figure.amount += query.fieldByName(QStringLiteral("zje")).asMoney();
      OpenQuery(payments, billPayments + QStringLiteral(" and zffs<>") + QuotedStr(settledBy) + QStringLiteral(" and zfsj ") + between);
      if (!payments.eof()) figure.amount -= payments.fieldByName(QStringLiteral("zje")).asMoney();
    } else {
      OpenQuery(payments, billPayments + QStringLiteral(" and zffs=") + QuotedStr(method) + QStringLiteral(" and zfsj ") + between);
      if (!payments.eof()) figure.amount += payments.fieldByName(QStringLiteral("zje")).asMoney();
    }
  }
  return figure;
}

}  // namespace auditcore
