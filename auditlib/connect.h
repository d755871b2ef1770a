#pragma once

namespace auditlib {

// Connects the data module that the export's frame made, and fills SysInfo for
// the call. A connection that does not open is an outcome the front desk
// expects (it shows the box and returns false); a broken settings file or
// account-set table is not, and throws so that the host sees the error.
bool ConnectAuditDb(int dbKind);

}  // namespace auditlib
