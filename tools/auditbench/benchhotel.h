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
  // Whether the report tables hold the earlier days as audited; without, the
  // day meets the front-desk history alone (a kept database of its own).
  bool reportHistory = true;
  QDate start = QDate(2024, 1, 1);

  QDate lastDay() const { return start.addDays(days - 1); }
  // The kept database, the copy a timed run works on and the copy the floor
  // works on.
  QString keptName() const;
  QString runName() const;
  QString floorName() const;
  QString fileOf(const QString &name) const;
};

// Makes the kept database unless it exists: generates the hotel, upgrades its
// report schema and, with report history, audits the day before the last one
// and gives every earlier day report rows like that day's. Prints what it did.
// Then leaves it analysed, as a database in use is. Throws db::Error.
void prepareKept(const BenchHotel &hotel);

// Replaces the copy of that name with the kept database, on disk before it
// returns; false with the reason when the files cannot be copied.
bool freshCopy(const BenchHotel &hotel, const QString &name, QString &problem);

// Waits until the file's data is on disk, so that the writes that made it are
// not paid for by the first timed statement that syncs it; false when it
// cannot.
bool flushToDisk(const QString &file);

}  // namespace auditbench
