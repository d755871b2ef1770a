#include "crosstab.h"

#include "auditcore/grid/reportsql.h"
#include "auditcore/grid/showreport.h"
#include "auditcore/publicsys.h"
#include "auditcore/sysinfo.h"
#include "auditcore/sysparam.h"

namespace auditcore {

namespace {

const QString kTemplateField = QStringLiteral("[交叉表列");
const QString kColumnPrefix = QStringLiteral("VK_Field_Tmp");

// Both sides walk the cross-tab rows in this one order, so the n-th generated
// column of the grid and the n-th expression of the statement are the same value.
QString crossTabRows(int reportId) {
  return QStringLiteral("select * from ReportCS where ReportID=") + QString::number(reportId) +
         QStringLiteral(" and CSLX='交叉表' order by sort, CSValue");
}

db::Query openOnModule(const QString &sql) {
  db::Query query;
  if (!sql.isEmpty()) OpenQuery(query, sql);
  return query;
}

// A values row's start and end minutes, written as literals the database kind reads.
QString rangeText(const QDateTime &start, const QDateTime &end) {
  if (isAccess()) {
    return QStringLiteral(" #") + start.toString(QStringLiteral("MM-dd-yyyy HH:mm:00")) + QStringLiteral("# and #") +
           end.toString(QStringLiteral("MM-dd-yyyy HH:mm:59")) + QLatin1Char('#');
  }
  return QLatin1Char('\'') + start.toString(QStringLiteral("yyyy-MM-dd HH:mm:00")) + QStringLiteral("' and '") +
         end.toString(QStringLiteral("yyyy-MM-dd HH:mm:59")) + QLatin1Char('\'');
}

}  // namespace

QString BuildCrossTabColumns(int reportId) {
  const QString id = QString::number(reportId);
  QString sql = QStringLiteral("select title, field, fieldformat, width, HJFlag, SortID from ReportField where ReportID=") + id +
                QStringLiteral(" and left(field, 5)<>'[交叉表列'");
  db::Query rows = openOnModule(crossTabRows(reportId));
  const bool several = rows.active() && rows.recordCount() > 1;
  int serial = 0;
  for (rows.first(); !rows.eof(); rows.next()) {
    const QString tag = several ? rows.fieldByName(QStringLiteral("CsValue")).asString() : QString();
    db::Query values = openOnModule(ExtractSqlTag(rows.fieldByName(QStringLiteral("CsList")).asString()));
    for (values.first(); !values.eof(); values.next()) {
      const QString value = values.field(0).asString();
      const QString title = isAccess() ? QStringLiteral("title +") + QuotedStr(value)
                                       : QStringLiteral("replace(title, '[交叉表列]',") + QuotedStr(value) + QLatin1Char(')');
      sql += QStringLiteral(" union select ") + title + QStringLiteral(", ") + QuotedStr(kColumnPrefix + PadNumber(serial++, 2)) +
             QStringLiteral(", fieldformat, width, HJFlag, SortID from ReportField where ReportID=") + id +
             QStringLiteral(" and field=") + QuotedStr(kTemplateField + tag + QLatin1Char(']'));
    }
  }
  return sql + QStringLiteral(" order by sortid, field");
}

QString FillCrossTabColumns(int reportId, const QString &statement) {
  QString filled = statement;
  db::Query rows = openOnModule(crossTabRows(reportId));
  int serial = 0;
  for (rows.first(); !rows.eof(); rows.next()) {
    const QString placeholder = rows.fieldByName(QStringLiteral("CsValue")).asString();
    const QString expressionTemplate = rows.fieldByName(QStringLiteral("CsSql")).asString();
    db::Query values = openOnModule(ExtractSqlTag(rows.fieldByName(QStringLiteral("CsList")).asString()));
    const bool ranges = values.active() && values.result().columnIndex(QStringLiteral("daystart")) >= 0 &&
                        values.result().columnIndex(QStringLiteral("dayend")) >= 0;
    QString list;
    for (values.first(); !values.eof(); values.next()) {
      QString expression;
      if (ranges) {
        expression = expressionTemplate;
        if (!placeholder.isEmpty()) expression.replace(placeholder, rangeText(values.fieldByName(QStringLiteral("daystart")).asDateTime(),
                                                  values.fieldByName(QStringLiteral("dayend")).asDateTime()));
      } else {
        expression = ReplaceQuoted(expressionTemplate, placeholder, values.field(0).asString());
      }
      list += QStringLiteral(", (") + expression + QStringLiteral(") as ") + kColumnPrefix + PadNumber(serial++, 2);
    }
    if (!placeholder.isEmpty()) filled.replace(placeholder, list);
  }
  return filled;
}

}  // namespace auditcore
