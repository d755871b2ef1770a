#include "logging.h"

Q_LOGGING_CATEGORY(lcDatabase, "hotel.db", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAudit, "hotel.audit", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSchema, "hotel.schema", QtInfoMsg)
Q_LOGGING_CATEGORY(lcServer, "hotel.server", QtInfoMsg)
