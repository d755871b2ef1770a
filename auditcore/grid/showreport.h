#pragma once

#include <QString>
#include <QStringList>

#include "auditcore/grid/griddataset.h"
#include "auditcore/grid/gridmodel.h"

namespace auditcore {

inline constexpr int kBuiltColumnsTag = 99;

// Builds the grid's columns from the report definition named `title` (on the
// first call for that grid), fills the cross-tab columns and the "|"-separated
// `params` into its statement and opens `dataSet` with it. Params "NULL" (any
// case) builds the columns only. A missing report or a statement that fails is
// told to the user with the report's name, and the dataset is left closed.
void ShowReport(GridModel &grid, const QString &title, GridDataSet &dataSet, const QString &params);

// The column-definition statement of cross-tab report `reportId`.
QString BuildCrossTabColumns(int reportId);

// The process-wide lookup lists of the grid built last: field names and their
// lookup statements at the same index.
QStringList &LookupFields();
QStringList &LookupTemplates();

// The data module's lookup handlers: the after-open event hooks LookupGetText
// onto the dataset's lookup fields; LookupGetText shows the first column of
// the field's lookup statement run for its value (errors keep the text).
void LookupAfterOpen(GridDataSet &dataSet);
void LookupGetText(GridDataSet &dataSet, const QString &fieldName, const db::Field &value, QString &text);

}  // namespace auditcore
