#pragma once

namespace nightsvc {

// Opens the data module's connection for database kind dbKind with the
// settings of the program folder. The account-set look-up runs with the
// empty operator. False after the failure message, also when the look-up
// itself fails.
bool ConnectAuditDb(int dbKind);

}  // namespace nightsvc
