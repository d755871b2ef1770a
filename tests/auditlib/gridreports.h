#pragma once

#include <QString>
#include <QStringList>

#include "auditlib_hotel.h"

// A configured grid report in the hotel's report tables: its statement with
// slots {1}, {2}, ... and one column per "field:title" (a trailing ":sum"
// adds a sum footer).
void addGridReport(AuditLibHotel &hotel, const QString &title, const QString &statement, const QStringList &columns);
