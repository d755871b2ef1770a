#pragma once

#include <QString>
#include <QStringList>

#include "audit_database.h"

// The hotel of hotel_two_days.sql over a fresh front desk of the given kind,
// with the report schema and night-audit time 03:00.
class ReportHotel {
 public:
  explicit ReportHotel(int dbKind);

  AuditDatabase &db() { return hotel_; }
  // Each row of the statement as its columns joined with "|": money and
  // numbers in their shortest decimal text, times "yyyy-MM-dd HH:mm:ss", NULL
  // empty. Sorted, so that only the rows themselves count.
  QStringList rows(const QString &sql);
  // The rows of the four report tables for one day, in the column layout the
  // tests expect.
  QStringList yy(const QString &day);
  QStringList fk(const QString &day);
  QStringList yysr(const QString &day);
  QStringList fwfx(const QString &day);

 private:
  AuditDatabase hotel_;
};

QStringList sorted(QStringList list);

// The rows of a statement in the form of ReportHotel::rows.
QStringList rowsOf(db::Connection &connection, const QString &sql);
// The same rows in the order the statement returns them.
QStringList rowsInOrder(db::Connection &connection, const QString &sql);

#include <gtest/gtest.h>

#include <ostream>

// Names the rows that are missing and the rows that are not expected.
::testing::AssertionResult sameRows(const QStringList &actual, const QStringList &expected);

