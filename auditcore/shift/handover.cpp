#include "handover.h"

#include <QCryptographicHash>


#include "auditcore/businessday.h"
#include "auditcore/datamodule.h"
#include "auditcore/publicsys.h"
#include "auditcore/shift/figurequery.h"
#include "auditcore/sysinfo.h"
#include "auditcore/sysparam.h"
#include "db/core/query.h"
#include "platform/clock.h"
#include "platform/delphi.h"
#include "platform/gbk.h"

namespace auditcore {
namespace {

using platform::Money;

const QString kTimeFormat = QStringLiteral("yyyy-mm-dd hh:nn:ss");

// Where a handover or hand-in history starts when there is none yet.
QDateTime historyStart() { return QDateTime(QDate(2011, 1, 1), QTime(0, 0)); }

QString timeText(const QDateTime &value) { return platform::FormatDateTime(kTimeFormat, value); }

QDateTime wholeSeconds(const QDateTime &value) {
  return QDateTime(value.date(), QTime(value.time().hour(), value.time().minute(), value.time().second()));
}

// `column` within the period that follows the one ending at `previousEnd`,
// up to `end`. The earlier period counted its own last second, so this one
// starts after it, or a row of that second would be counted twice. Without
// an earlier period everything since the start of the history counts.
QString followingPeriod(const QString &column, const std::optional<QDateTime> &previousEnd, const QDateTime &end) {
  if (!previousEnd) return column + SqlBetween(historyStart(), end);
  return column + QStringLiteral(" >") + SqlDateTime(*previousEnd) + QStringLiteral(" and ") + column +
         QStringLiteral(" <=") + SqlDateTime(end);
}

// Each name of a list statement; a list that fails to read has none.
QStringList namesOf(const QString &sql) {
  QStringList names;
  db::Query query;
  OpenQuery(query, sql);
  for (query.first(); !query.eof(); query.next()) names << query.field(0).asString();
  return names;
}

// One row per name with the sum of je over the rows of `source` ("table where
// ...") whose `column` holds that name; the sums' total. Every name's sum comes
// from one statement, so the rows are read once, however many names there are.
Money addSums(GridRows &rows, const QStringList &names, const QString &column, const QString &source,
              const QString &cashName = QString(), Money *cash = nullptr) {
  if (names.isEmpty()) return Money();
  QStringList sums;
  QStringList quoted;
  for (const QString &name : names) {
    quoted << QuotedStr(name);
    sums << QStringLiteral("sum(case when ") + column + QLatin1Char('=') + quoted.last() + QStringLiteral(" then je end)");
  }
  // Rows of no listed name count in no sum; leaving them out lets an index
  // that leads with the column hand over just the listed names' rows.
  const std::vector<Money> figures =
      RequiredFigures(QStringLiteral("select ") + sums.join(QLatin1Char(',')) + QStringLiteral(" from ") + source +
                          QStringLiteral(" and ") + column + QStringLiteral(" in(") + quoted.join(QLatin1Char(',')) +
                          QLatin1Char(')'),
                      static_cast<int>(names.size()));
  Money total;
  for (qsizetype i = 0; i < names.size(); ++i) {
    const Money sum = figures[static_cast<size_t>(i)];
    rows.push_back({names[i], AmountText(sum)});
    total += sum;
    if (cash && names[i] == cashName) *cash = sum;
  }
  return total;
}

}  // namespace

QString AmountText(Money amount) { return platform::FormatCurr(QStringLiteral("0.00"), amount); }

Money ShownAmount(Money amount) { return Money::parse(AmountText(amount)).value_or(Money()); }

HandoverFigures LoadHandoverFigures(const QString &shiftStart, const QString &shiftEnd) {
  platform::StrToDateTime(shiftStart);
  platform::StrToDateTime(shiftEnd);

  HandoverFigures f;
  QString lastText = QStringLiteral("没有交班信息");
  QString lastOperator;
  db::Query query;
  OpenQuery(query, QStringLiteral("select top 1 * from JJB order by idate desc,id desc"));
  if (!query.eof()) {
    f.lastHandover = query.fieldByName(QStringLiteral("idate")).asDateTime();
    lastText = timeText(*f.lastHandover);
    lastOperator = query.fieldByName(QStringLiteral("JBCZY")).asString();
    f.carriedCash = FirstFigure(QStringLiteral("select je from jbmx where jjid=") +
                                QString::number(query.fieldByName(QStringLiteral("id")).asInteger()) +
                                QStringLiteral(" and zffs='现金'"));
  }
  f.loadedAt = wholeSeconds(platform::now());
  const auto since = [&](const QString &column) { return followingPeriod(column, f.lastHandover, f.loadedAt); };

  f.items = {{QStringLiteral("上次交班时间"), lastText},
             {QStringLiteral("上次交班人"), lastOperator},
             {QStringLiteral("当前系统时间"), timeText(f.loadedAt)},
             {QStringLiteral("上班转入金额"), AmountText(f.carriedCash)},
             {QStringLiteral("当班收款情况"), QString()}};
  const QString payments = QStringLiteral("syb where ") + since(QStringLiteral("zfsj"));
  Money total = addSums(f.items, namesOf(QStringLiteral("select name from Rep_xmlx where xmlx='收款' order by sortid")),
                        QStringLiteral("zwlx"), payments);
  f.items.push_back({QStringLiteral("当班退款情况"), QString()});
  total += addSums(f.items, namesOf(QStringLiteral("select name from Rep_xmlx where xmlx='退款' order by sortid")),
                   QStringLiteral("zwlx"), payments);
  f.items.push_back({QStringLiteral("合计"), AmountText(total)});

  f.methods = {{QStringLiteral("支付方式"), QString()}};
  total = addSums(f.methods, namesOf(QStringLiteral("select name from fkfs")), QStringLiteral("zffs"), payments,
                  QStringLiteral("现金"), &f.shiftCash);
  f.methods.push_back({QStringLiteral("合计"), AmountText(total)});

  f.handedToFinance = RequiredFigure(QStringLiteral("select sum(sjje) as zje from jbsj where ") + since(QStringLiteral("idate")));
  f.toHandOver = f.carriedCash + f.shiftCash - f.handedToFinance;
  return f;
}

std::optional<HandInFigures> LoadHandInFigures(const QDateTime &now) {
  if (!LoadAuditTime()) return std::nullopt;
  HandInFigures f;
  QString lastText = QStringLiteral("没有上缴信息");
  QString lastOperator;
  QString lastFinanceUser;
  QString lastEndText;
  db::Query query;
  OpenQuery(query, QStringLiteral("select top 1 * from jbsj order by idate desc,id desc"));
  if (!query.eof()) {
    lastText = timeText(query.fieldByName(QStringLiteral("idate")).asDateTime());
    lastOperator = query.fieldByName(QStringLiteral("CZY")).asString();
    lastFinanceUser = query.fieldByName(QStringLiteral("CWCZY")).asString();
    f.lastRemaining = query.fieldByName(QStringLiteral("SYJE")).asMoney();
    lastEndText = timeText(query.fieldByName(QStringLiteral("sjEnd")).asDateTime());
    f.periodStart = platform::StrToDateTime(lastEndText);
  }
  f.periodEnd = GetBusinessCutoff(now, SysInfo.AuditTime);
  f.items = {{QStringLiteral("上次上缴时间"), lastText},
             {QStringLiteral("上次上缴人"), lastOperator},
             {QStringLiteral("上次上缴财务"), lastFinanceUser},
             {QStringLiteral("上次上缴剩余金额"), AmountText(f.lastRemaining)},
             {QStringLiteral("上次上缴截止营业时间"), lastEndText},
             {QStringLiteral("本次上缴截止营业时间"), timeText(f.periodEnd)},
             {QStringLiteral("本班营业收入"), QString()}};

  const QString period = QStringLiteral("rep_kf_fk where ") +
                         followingPeriod(QStringLiteral("zfsj"), f.periodStart, f.periodEnd) + QStringLiteral(" and iflag=") +
                         QString::number(SysInfo.AuditMode);
  QStringList items{QStringLiteral("房租")};
  items << namesOf(QStringLiteral("select name from spfl where name<>'房租' union select name from fylx where name<>'房租'"));
  const Money income = addSums(f.items, items, QStringLiteral("xmlb"), period);
  f.items.push_back({QStringLiteral("合计"), AmountText(income)});

  QStringList methods = namesOf(QStringLiteral("select name from fkfs"));
  // In the checkout view the bills still owing are a method of their own.
  if (SysInfo.AuditMode == 0) methods << QStringLiteral("结欠");
  f.methods = {{QStringLiteral("支付方式"), QString()}};
  const Money received = addSums(f.methods, methods, QStringLiteral("zffs"),
                                 period + QStringLiteral(" and xmlx<>'结余' and xmlx<>'上日结欠'"), QStringLiteral("现金"),
                                 &f.cashDue);
  f.methods.push_back({QStringLiteral("合计"), AmountText(received)});

  f.proposedHandIn = f.cashDue + f.lastRemaining;
  f.financeUsers = namesOf(QStringLiteral("select 用户名 from 管理员"));
  return f;
}

QDateTime GetBusinessCutoff(const QDateTime &moment, const QString &auditTime) {
  const qsizetype colon = auditTime.indexOf(QLatin1Char(':'));
  const int hours = StrToIntSafe(colon < 0 ? auditTime : auditTime.left(colon), 0);
  const int minutes = colon < 0 ? 0 : StrToIntSafe(auditTime.mid(colon + 1), 0);
  const bool pastToday = moment.time().hour() * 60 + moment.time().minute() > hours * 60 + minutes;
  const QDate day = pastToday ? moment.date() : moment.date().addDays(-1);
  return platform::StrToDateTime(day.toString(QStringLiteral("yyyy-MM-dd ")) + auditTime);
}

Money RemainingAfterHandIn(const HandInFigures &figures, Money handIn, Money floatDown) {
  return ShownAmount(figures.cashDue) + ShownAmount(figures.lastRemaining) - handIn + floatDown;
}

qint64 RecordHandover(const HandoverFigures &figures, const QString &shiftOperator, const QString &remark) {
  db::Connection &connection = *dm->adoConn;
  db::Transaction transaction(connection);
  // The very first handover has no earlier one to point back to.
  const QString previous = figures.lastHandover ? QuoteDateTime(*figures.lastHandover) : QStringLiteral("null");
  dm->ExecSql(QStringLiteral("insert into jjb(idate, jbczy, sbczy, bz, dbdate) values(") + QuoteDateTime(figures.loadedAt) +
              QLatin1Char(',') + QuotedStr(shiftOperator) + QStringLiteral(",''," ) + QuotedStr(remark) + QLatin1Char(',') +
              previous + QLatin1Char(')'));
  const qint64 id = connection.select(QStringLiteral("select @@identity as id")).field(0, 0).asInteger();
  dm->ExecSql(QStringLiteral("insert into jbmx(jjid, zffs, je, sjje, sbzr, bbsr, xfbyj) values(") + QString::number(id) +
              QStringLiteral(",'现金',") + ShownAmount(figures.toHandOver).toString() + QStringLiteral(",0,") +
              ShownAmount(figures.carriedCash).toString() + QLatin1Char(',') + ShownAmount(figures.shiftCash).toString() +
              QStringLiteral(",0)"));
  transaction.commit();
  return id;
}

QString CheckFinanceUser(const QString &user, const QString &password, Money handIn, Money floatDown) {
  if (user.isEmpty()) return QStringLiteral("账务账号不能为空");
  db::Query query;
  OpenQuery(query, QStringLiteral("select * from 管理员 where 用户名=") + QuotedStr(user));
  if (query.eof()) return QStringLiteral("找不到该财务账号");
  const QByteArray digest = QCryptographicHash::hash(platform::toGbk(password), QCryptographicHash::Md5).toHex();
  if (query.fieldByName(QStringLiteral("psw")).asString().toLower() != QString::fromLatin1(digest))
    return QStringLiteral("账务账号密码不正确，请重新输入");
  if (handIn.isZero() && floatDown.isZero()) return QStringLiteral("上缴金额和下放备用金不能同时为0");
  // A negative amount would be booked as cash going the other way and carried
  // into every later hand-in.
  if (handIn < Money() || floatDown < Money()) return QStringLiteral("上缴金额和下放备用金不能为负数");
  return QString();
}

void HandInToFinance(const HandoverFigures &handover, const HandInFigures &figures, const HandIn &handIn) {
  const QString start = figures.periodStart ? QuoteDateTime(*figures.periodStart) : QStringLiteral("null");
  dm->ExecSql(QStringLiteral("insert into jbsj(idate, czy, cwczy, bz, sjStart, sjEnd, srje, sjje, sfje, syje) values(") +
              QuoteDateTime(handover.loadedAt) + QLatin1Char(',') + QuotedStr(handIn.shiftOperator) + QLatin1Char(',') +
              QuotedStr(handIn.financeUser) + QLatin1Char(',') + QuotedStr(handIn.remark) + QLatin1Char(',') + start +
              QLatin1Char(',') + QuoteDateTime(figures.periodEnd) + QLatin1Char(',') +
              ShownAmount(figures.cashDue).toString() + QLatin1Char(',') + handIn.handIn.toString() + QLatin1Char(',') +
              handIn.floatDown.toString() + QLatin1Char(',') +
              RemainingAfterHandIn(figures, handIn.handIn, handIn.floatDown).toString() + QLatin1Char(')'));
}

}  // namespace auditcore
