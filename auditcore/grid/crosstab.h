#pragma once

#include <vector>

#include "auditcore/sqlslots.h"

namespace auditcore {

// The generated cross-tab columns of report `reportId` as slots of its
// statement: each placeholder stands for the list ", (expression) as
// VK_Field_TmpNN" of its values, numbered as BuildCrossTabColumns numbers the
// grid's columns. The expressions are part of the report's template, so the
// report's `params` slots written in them are filled as well, in the same pass.
std::vector<SqlSlot> CrossTabSlots(int reportId, const std::vector<SqlSlot> &params);

}  // namespace auditcore
