#pragma once

#include <QString>

#include "audit_database.h"

// A small report with every column kind over three payments of two bills:
// a plain text column (width 19, so 60), a lookup column, a count, two
// cross-tab columns (one per payment method), a grouped money total and a
// date column, with two-line titles, sum footers and the count footer.
// Written for the database kind of the hotel (cross-tab expression and
// date literals differ).
inline const QString kFixtureReport = QStringLiteral("收款测试报表");

void InstallFixtureReport(AuditDatabase &hotel);
// The period parameter covering the three payments.
QString FixturePeriod();
