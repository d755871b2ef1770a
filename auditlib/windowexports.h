#pragma once

#include <cstdint>

// The work of the window exports, run inside their frame: each shows its
// window modally on the host's thread and frees it when it closes.
namespace auditlib {

int32_t showNightAuditWindow();
int32_t showManualNightAuditWindow();

}  // namespace auditlib
