#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

#include "audit_database.h"

// The shift of shift_day.sql over a fresh front desk of the given kind (1 SQL
// Server, 0 Access) with the report schema, charges posted by RZRQ_0.
class ShiftHotel {
 public:
  explicit ShiftHotel(int dbKind = 1);

  AuditDatabase &db() { return hotel_; }
  // Runs a T-SQL statement, whatever the kind.
  void exec(const QString &sql) { loader_->execute(sql); }
  void param(const QString &name, const QString &value);
  // Each row as its columns joined with "|": money in its shortest decimal
  // text, times "yyyy-MM-dd HH:mm:ss", NULL empty; in the order returned.
  QStringList rows(const QString &sql);

 private:
  AuditDatabase hotel_;
  std::unique_ptr<db::Connection> loader_;
};

QDateTime at(const char *text);
// The shift of the fixture.
inline QDateTime shiftStart() { return at("2024-05-02 08:00:00"); }
inline QDateTime shiftEnd() { return at("2024-05-02 16:00:00"); }
