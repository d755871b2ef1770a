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
    const QString title = isAccess() ? QStringLiteral("title +{value}") : QStringLiteral("replace(title, '[交叉表列]',{value})");
    const QString branch = QStringLiteral(" union select ") + title +
                           QStringLiteral(", {column}, fieldformat, width, HJFlag, SortID from ReportField where ReportID=") + id +
                           QStringLiteral(" and field={template}");
    for (values.first(); !values.eof(); values.next()) {
      sql += FillSqlSlots(branch, {{QStringLiteral("{value}"), SqlValue::text(values.field(0).asString())},
                                   {QStringLiteral("{column}"), SqlValue::text(kColumnPrefix + PadNumber(serial++, 2))},
                                   {QStringLiteral("{template}"), SqlValue::text(kTemplateField + tag + QLatin1Char(']'))}});
    }
  }
  return sql + QStringLiteral(" order by sortid, field");
}

std::vector<SqlSlot> CrossTabSlots(int reportId, const std::vector<SqlSlot> &params) {
  std::vector<SqlSlot> fills;
  db::Query rows = openOnModule(crossTabRows(reportId));
  int serial = 0;
  for (rows.first(); !rows.eof(); rows.next()) {
    const QString placeholder = rows.fieldByName(QStringLiteral("CsValue")).asString();
    const QString expressionTemplate = rows.fieldByName(QStringLiteral("CsSql")).asString();
    db::Query values = openOnModule(ExtractSqlTag(rows.fieldByName(QStringLiteral("CsList")).asString()));
    const db::ResultSet &result = values.result();
    const bool ranges = values.active() && result.columnIndex(QStringLiteral("daystart")) >= 0 &&
                        result.columnIndex(QStringLiteral("dayend")) >= 0;
    std::vector<SqlSlot> expressionFills{{placeholder, SqlValue::clause(QString())}};
    expressionFills.insert(expressionFills.end(), params.begin(), params.end());
    QString list;
    for (values.first(); !values.eof(); values.next()) {
      expressionFills.front().value = ranges ? SqlValue::clause(rangeText(values.fieldByName(QStringLiteral("daystart")).asDateTime(),
                                                                 values.fieldByName(QStringLiteral("dayend")).asDateTime()))
                                    : SqlValue::of(values.field(0), result.columns().front().kind);
      list += QStringLiteral(", (") + FillSqlSlots(expressionTemplate, expressionFills) + QStringLiteral(") as ") +
              kColumnPrefix + PadNumber(serial++, 2);
    }
    fills.push_back({placeholder, SqlValue::clause(list)});
  }
  return fills;
}

}  // namespace auditcore
