#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Shared helpers of the audit programs: message boxes, text and date routines,
// and the SQL snippets that differ between SQL Server and Access (the database
// kind of SysInfo decides).
namespace auditcore {

void ShowInfo(const QString &text);
bool ShowYesNo(const QString &text);

// Delphi's QuotedStr: the text in single quotes, inner quotes doubled.
QString QuotedStr(const QString &text);
// A LIKE pattern, quoted, that finds `value` anywhere in a text: the value's
// wildcard and bracket characters are matched as themselves.
QString QuotedLikeContains(const QString &value);

void SplitStr(const QString &source, const QString &separator, QStringList *list);
QString GetListItem(const QStringList &list, int index);
int StrToIntSafe(const QString &text, int defaultValue);
QString ReadIniStr(const QString &fileName, const QString &section, const QString &key, const QString &defaultValue);
bool IsDateTimeText(const QString &text);

QString QuoteDateText(const QString &dateText);
QString QuoteDateTime(const QDateTime &value);
QString SqlDateTime(const QDateTime &value);
QString SqlBetween(const QDateTime &start, const QDateTime &end);
QString SqlDayRange(const QString &field, const QDateTime &startDate, const QDateTime &endDate);
QString SqlIsNullZero(const QString &expr);
QString SqlIsNullEmpty(const QString &expr);
QString SqlIdColumn();
QString SqlMoneyColumn(const QString &name);

// Period types 0 to 11 (see the report windows); keeps the time of day of base.
QDateTime PeriodDate(int periodType, const QDateTime &base);
// Throws platform::ConvertError when dateText is no date.
QString PeriodDateText(const QString &dateText, int periodType);
// Report periods 0 to 6 from the clock and the report-period settings.
QDateTime ReportPeriodStart(int periodType);
QDateTime ReportPeriodEnd(int periodType);

}  // namespace auditcore
