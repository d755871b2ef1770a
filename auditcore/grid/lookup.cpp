#include "auditcore/datamodule.h"
#include "auditcore/grid/reportsql.h"
#include "auditcore/grid/showreport.h"
#include "auditcore/sysparam.h"
#include "db/core/error.h"

namespace auditcore {

QStringList &LookupFields() {
  static QStringList fields;
  return fields;
}

QStringList &LookupTemplates() {
  static QStringList templates;
  return templates;
}

void LookupAfterOpen(GridDataSet &dataSet) {
  for (const QString &name : LookupFields()) {
    if (dataSet.result().columnIndex(name) >= 0) dataSet.setGetText(name, LookupGetText);
  }
}

void LookupGetText(GridDataSet &, const QString &fieldName, const db::Field &value, QString &text) {
  qsizetype index = -1;
  for (qsizetype i = 0; i < LookupFields().size() && index < 0; ++i) {
    if (LookupFields().at(i).compare(fieldName, Qt::CaseInsensitive) == 0) index = i;
  }
  if (index < 0 || index >= LookupTemplates().size() || !dm) return;
  const QString valueText = value.asString();
  if (valueText.isEmpty()) return;
  QString sql = ReplaceQuoted(LookupTemplates().at(index), QStringLiteral("{1}"), valueText);
  if (sql.toUpper() == QLatin1String("DESDECRY")) {
    text.clear();
    return;
  }
  sql.remove(QStringLiteral("DESDECRY:"));
  try {
    OpenQuery(dm->qryTemp_Report, sql);
    const db::Query &lookup = dm->qryTemp_Report;
    text = lookup.active() && !lookup.isEmpty() && lookup.fieldCount() > 0 ? lookup.field(0).asString() : QString();
  } catch (const db::Error &) {
    // A lookup that cannot run leaves the stored value shown.
  }
}

}  // namespace auditcore
