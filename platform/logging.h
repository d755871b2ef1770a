#pragma once

#include <QLoggingCategory>

// The programs' log categories. Messages go to standard error (the journal takes
// them when a program runs as a service); QT_LOGGING_RULES selects them, e.g.
// "hotel.*.debug=true". No message ever carries a password.
Q_DECLARE_LOGGING_CATEGORY(lcDatabase)  // hotel.db: connection attempts and failures
Q_DECLARE_LOGGING_CATEGORY(lcAudit)     // hotel.audit: each audited day, its result and duration
Q_DECLARE_LOGGING_CATEGORY(lcSchema)    // hotel.schema: schema upgrade steps
Q_DECLARE_LOGGING_CATEGORY(lcServer)    // hotel.server: the management server, its peers
