#include "showreport.h"

#include "auditcore/grid/crosstab.h"
#include "auditcore/grid/reportsql.h"
#include "auditcore/publicsys.h"
#include "auditcore/sysinfo.h"
#include "auditcore/sysparam.h"

namespace auditcore {

namespace {

const QString kCountFormat = QStringLiteral("共计#条记录");

struct ReportDefinition {
  int id = 0;
  QString statement;
  QString options;
  bool crossTab() const { return options.contains(QStringLiteral(",3")); }
  bool twoLineTitles() const { return options.contains(QStringLiteral(",1")); }
};

void tellFailure(const QString &title, const QString &what, const QString &error) {
  ShowInfo(QStringLiteral("报表“") + title + QStringLiteral("”") + what + QStringLiteral("：\n") + error);
}

GridColumn columnFromRow(const db::Query &row, bool &countFooterSet, LookupColumns &lookups) {
  GridColumn column;
  column.fieldName = row.fieldByName(QStringLiteral("field")).asString();
  column.title = row.fieldByName(QStringLiteral("title")).asString();
  if (isAccess()) column.title.remove(QStringLiteral("[交叉表列]"));
  const QString format = row.fieldByName(QStringLiteral("FieldFormat")).asString();
  if (format.contains(QStringLiteral("[SQL"))) {
    lookups.push_back({column.fieldName, ExtractSqlTag(format)});
    column.alignment = Qt::AlignLeft;
  } else {
    column.displayFormat = format;
  }
  column.titleButton = true;
  const int width = static_cast<int>(row.fieldByName(QStringLiteral("Width")).asInteger());
  column.width = width >= 20 ? width : 60;
  if (row.fieldByName(QStringLiteral("HJFlag")).asBoolean()) {
    column.footerKind = FooterKind::Sum;
    column.footerField = column.fieldName;
    column.footerFormat = format;
  } else if (!countFooterSet) {
    countFooterSet = true;
    column.footerKind = FooterKind::Count;
    column.footerField = column.fieldName;
    column.footerFormat = kCountFormat;
  }
  return column;
}

void buildColumns(GridModel &grid, const ReportDefinition &report, const QString &title, GridDataSet &dataSet) {
  const QString columnSql = report.crossTab() ? BuildCrossTabColumns(report.id)
                                              : QStringLiteral("select * from ReportField where ReportID=") +
                                                    QString::number(report.id) + QStringLiteral(" order by sortid,id");
  grid.clearColumns();
  grid.setSumListActive(false);
  if (report.twoLineTitles()) grid.setMultiLineTitles(true, 2);
  db::Query rows;
  QString error;
  if (!OpenQueryKeepingError(rows, columnSql, &error)) {
    tellFailure(title, QStringLiteral("的列定义无法读取"), error);
  }
  std::vector<GridColumn> columns;
  bool countFooterSet = false;
  LookupColumns lookups;
  for (rows.first(); !rows.eof(); rows.next()) columns.push_back(columnFromRow(rows, countFooterSet, lookups));
  grid.setColumns(std::move(columns));
  dataSet.setAfterOpen(LookupAfterOpen(std::move(lookups)));
  grid.setTag(kBuiltColumnsTag);
}

}  // namespace

void ShowReport(GridModel &grid, const QString &title, GridDataSet &dataSet, const QString &params) {
  db::Query list;
  QString failure;
  OpenQuery(list, QStringLiteral("select * from ReportList where title=") + QuotedStr(title), &failure);
  // A read that failed is no missing report.
  if (!list.active()) {
    tellFailure(title, QStringLiteral("的定义无法读取"), failure);
    return;
  }
  if (list.isEmpty()) {
    ShowInfo(QStringLiteral("找不到该报表配置文件：") + title);
    return;
  }
  ReportDefinition report;
  report.id = static_cast<int>(list.fieldByName(QStringLiteral("id")).asInteger());
  report.statement = list.fieldByName(QStringLiteral("ssql")).asString();
  report.options = list.fieldByName(QStringLiteral("csList")).asString().trimmed();

  if (grid.tag() != kBuiltColumnsTag) buildColumns(grid, report, title, dataSet);
  if (params.toUpper() == QLatin1String("NULL")) return;
  const std::vector<SqlSlot> paramSlots = ParamSlots(params);
  // Cross-tab placeholders first: a placeholder named like a parameter slot takes the column list.
  std::vector<SqlSlot> fills = report.crossTab() ? CrossTabSlots(report.id, paramSlots) : std::vector<SqlSlot>();
  fills.insert(fills.end(), paramSlots.begin(), paramSlots.end());
  const QString statement = FillSqlSlots(report.statement, fills);

  QString error;
  // A failed statement must not pass for a day without data. A hotel's
  // statement may be a batch (variables, a temporary table, then the rows).
  if (!dataSet.tryOpen(statement, &error, SqlText::Batch)) tellFailure(title, QStringLiteral("的查询语句执行失败"), error);
  grid.setSumListActive(true);
}

}  // namespace auditcore
