#include "publicsys.h"

#include "auditcore/sysinfo.h"
#include "platform/clock.h"
#include "platform/delphi.h"
#include "platform/inifile.h"
#include "platform/prompter.h"

namespace auditcore {
namespace {

const QString kSqlServerDateTime = QStringLiteral("yyyy-mm-dd hh:nn:ss");
const QString kAccessDateTime = QStringLiteral("mm-dd-yyyy hh:nn:ss");

QString format(const QString &pattern, const QDateTime &value) { return platform::FormatDateTime(pattern, value); }

QDateTime sundayOnOrBefore(const QDateTime &value) {
  return value.addDays(-(platform::DayOfWeek(value.date()) - 1));
}

QDateTime firstOfMonth(const QDateTime &value) {
  return QDateTime(QDate(value.date().year(), value.date().month(), 1), value.time());
}

QDateTime firstOfQuarter(const QDateTime &value) {
  const int month = (value.date().month() - 1) / 3 * 3 + 1;
  return QDateTime(QDate(value.date().year(), month, 1), value.time());
}

// The date of day at the given time-of-day text ("HH:mm" or "HH:mm:ss").
QDateTime atTime(const QDate &day, const QString &time) {
  return platform::StrToDateTime(day.toString(QStringLiteral("yyyy-MM-dd ")) + time);
}

}  // namespace

void ShowInfo(const QString &text) { platform::prompter().inform(text, QString(), platform::MessageIcon::Information); }

bool ShowYesNo(const QString &text) { return platform::prompter().askYesNo(text, QString(), true); }

QString QuotedStr(const QString &text) {
  QString copy = text;
  return QLatin1Char('\'') + copy.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QString QuotedLikeContains(const QString &value) {
  // A bracketed character stands for itself in SQL Server's and Jet's LIKE
  // alike; "*", "?" and "#" are Jet's own wildcards.
  QString pattern;
  for (const QChar c : value) {
    if (QStringLiteral("[%_*?#").contains(c)) {
      pattern += QLatin1Char('[') + c + QLatin1Char(']');
    } else {
      pattern += c;
    }
  }
  return QuotedStr(QLatin1Char('%') + pattern + QLatin1Char('%'));
}

void SplitStr(const QString &source, const QString &separator, QStringList *list) {
  if (!list) return;
  list->clear();
  if (separator.isEmpty()) {
    if (!source.isEmpty()) list->append(source);
    return;
  }
  QString rest = source;
  while (!rest.isEmpty()) {
    const qsizetype p = rest.indexOf(separator);
    if (p >= 0) {
      list->append(rest.left(p));
      rest = rest.mid(p + separator.size());
    } else {
      list->append(rest);
      rest.clear();
    }
  }
}

QString GetListItem(const QStringList &list, int index) {
  return index < 0 || index >= list.size() ? QString() : list[index];
}

int StrToIntSafe(const QString &text, int defaultValue) { return platform::StrToIntDef(text, defaultValue); }

QString ReadIniStr(const QString &fileName, const QString &section, const QString &key, const QString &defaultValue) {
  try {
    return platform::IniFile(fileName).readString(section, key, defaultValue);
  } catch (...) {
    return defaultValue;
  }
}

bool IsDateTimeText(const QString &text) {
  QDateTime value;
  return platform::TryStrToDateTime(text, value);
}

QString QuoteDateText(const QString &dateText) {
  return isAccess() ? QLatin1Char('#') + dateText + QLatin1Char('#') : QuotedStr(dateText);
}

QString QuoteDateTime(const QDateTime &value) {
  return isAccess() ? QLatin1Char('#') + format(kAccessDateTime, value) + QLatin1Char('#')
                    : QuotedStr(format(kSqlServerDateTime, value));
}

QString SqlDateTime(const QDateTime &value) {
  return isAccess() ? QStringLiteral(" #") + format(kAccessDateTime, value) + QLatin1Char('#')
                    : QStringLiteral(" '") + format(kSqlServerDateTime, value) + QLatin1Char('\'');
}

QString SqlBetween(const QDateTime &start, const QDateTime &end) {
  if (isAccess()) {
    return QStringLiteral(" between #") + format(kAccessDateTime, start) + QStringLiteral("# and #") +
           format(kAccessDateTime, end) + QLatin1Char('#');
  }
  return QStringLiteral(" between '") + format(kSqlServerDateTime, start) + QStringLiteral("' and '") +
         format(kSqlServerDateTime, end) + QLatin1Char('\'');
}

QString SqlDayRange(const QString &field, const QDateTime &startDate, const QDateTime &endDate) {
  const QString from = format(QStringLiteral("yyyy-mm-dd 00:00:00"), startDate);
  const QString to = format(QStringLiteral("yyyy-mm-dd 23:59:59"), endDate);
  if (isAccess()) return field + QStringLiteral(" between #") + from + QStringLiteral("# and #") + to + QLatin1Char('#');
  return field + QStringLiteral(" between ") + QuotedStr(from) + QStringLiteral(" and ") + QuotedStr(to);
}

QString SqlIsNullZero(const QString &expr) {
  return isAccess() ? QStringLiteral("iif(isnull(") + expr + QStringLiteral("), 0, ") + expr + QLatin1Char(')')
                    : QStringLiteral("isnull(") + expr + QStringLiteral(", 0)");
}

QString SqlIsNullEmpty(const QString &expr) {
  return isAccess() ? QStringLiteral("iif(isnull(") + expr + QStringLiteral("), '', ") + expr + QLatin1Char(')')
                    : QStringLiteral("isnull(") + expr + QStringLiteral(",'')");
}

QString SqlIdColumn() {
  return isAccess() ? QStringLiteral("id counter PRIMARY KEY") : QStringLiteral("id int IDENTITY (1, 1) PRIMARY KEY");
}

QString SqlMoneyColumn(const QString &name) { return name + QStringLiteral(" money"); }

QDateTime PeriodDate(int periodType, const QDateTime &base) {
  switch (periodType) {
    case 2:
      return base.addDays(-1);
    case 3:
      return firstOfMonth(base);
    case 4:
      return firstOfMonth(base).addMonths(-1);
    case 5:
      return sundayOnOrBefore(base);
    case 6:
      return sundayOnOrBefore(base.addDays(-7));
    case 7:
      return firstOfQuarter(base);
    case 8:
      return firstOfQuarter(base.addMonths(-3));
    case 9:
      return QDateTime(QDate(base.date().year(), 1, 1), base.time());
    case 10:
      return QDateTime(QDate(base.date().year() - 1, 1, 1), base.time());
    case 11:
      return base.addYears(-1);
    default:
      return base;
  }
}

QString PeriodDateText(const QString &dateText, int periodType) {
  return PeriodDate(periodType, platform::StrToDateTime(dateText)).toString(QStringLiteral("yyyy-MM-dd"));
}

QDateTime ReportPeriodStart(int periodType) {
  const QDateTime now = platform::now();
  QDateTime d = now;
  switch (periodType) {
    case 2:
      d = now.addDays(-1);
      break;
    case 3:
      d = firstOfMonth(now);
      break;
    case 4:
      d = firstOfMonth(now).addMonths(-1);
      break;
    case 5:
      d = sundayOnOrBefore(now);
      break;
    case 6:
      d = sundayOnOrBefore(now).addDays(-7);
      break;
    default:
      break;
  }
  d = d.addDays(-ReportDayOffset1);
  return atTime(d.date(), ReportTime1);
}

QDateTime ReportPeriodEnd(int periodType) {
  const QDateTime now = platform::now();
  QDateTime d = now;
  switch (periodType) {
    case 2:
      d = now.addDays(-1);
      break;
    case 4:
      d = firstOfMonth(now).addDays(-1);
      break;
    case 6:
      d = now.addDays(-platform::DayOfWeek(now.date()));
      break;
    default:
      break;
  }
  d = ReportDayOffset2 == 2 ? d.addDays(1) : d.addDays(-ReportDayOffset2);
  return atTime(d.date(), ReportTime2 + QStringLiteral(":59"));
}

}  // namespace auditcore
