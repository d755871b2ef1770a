#pragma once

#include <QString>

namespace auditcore {

// Puts the generated cross-tab columns of report `reportId` into its statement:
// each placeholder becomes the list ", (expression) as VK_Field_TmpNN" of its
// values, numbered as BuildCrossTabColumns numbers the grid's columns.
QString FillCrossTabColumns(int reportId, const QString &statement);

}  // namespace auditcore
