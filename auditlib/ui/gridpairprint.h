#pragma once

#include <QString>

#include "auditcore/print/gridprintlayout.h"

namespace auditlib {

// Two grids of names and amounts one below the other under a title, as the
// handover window prints the tab it shows: rows without a name are left out,
// headings (no amount, or the total) bold on grey, amounts right-aligned.
auditcore::PreparedReport LayoutGridPair(const auditcore::PrintStringTable &first,
                                         const auditcore::PrintStringTable &second, const QString &title);

}  // namespace auditlib
