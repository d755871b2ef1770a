#pragma once

namespace auditlib {

// Fills SysInfo for the call, creates the connection of the process-wide data
// module (which the caller's frame created) and opens it. False after the
// failure message when it does not open; a bad "iYJSJ" and a failing
// account-set look-up throw.
bool ConnectAuditDb(int dbKind);

}  // namespace auditlib
