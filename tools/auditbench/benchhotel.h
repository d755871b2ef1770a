#pragma once

// The generated hotel that auditbench times: made once per size and kept, with
// its report tables already holding the audited days of its history, so that a
// timed day meets the report history a hotel of that age carries.

#include <QDate>
#include <QString>

namespace auditbench {

struct BenchHotel {
  QString folder;
  int rooms = 0;
  int days = 0;  // business days of front-desk history
  QDate start = QDate(2024, 1, 1);

  QDate lastDay() const { return start.addDays(days - 1); }
  // The kept database, and the copy a timed run works on.
  QString keptName() const;
  QString runName() const;
};

// Makes the kept database unless it exists: generates the hotel, upgrades its
// report schema, audits the day before the last one and gives every earlier day
// report rows like that day's. Prints what it did. Throws db::Error.
void prepareKept(const BenchHotel &hotel);

// Replaces the run copy with the kept database; false with the reason when the
// files cannot be copied.
bool freshRunCopy(const BenchHotel &hotel, QString &problem);

}  // namespace auditbench
