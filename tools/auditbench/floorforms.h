#pragma once

// The audited day written by hand for plain SQLite: for every form of
// statement the audit issues (statementform.h), the statement a careful
// SQLite program would run for the same work on the plain copy of the hotel
// (floordatabase.h). A new or changed statement of the audit needs its row
// here; a form without one stops the floor, naming it.
//
// Parameters in the SQLite text: ?N is the audit statement's N-th literal as
// it stands, @N the same literal as a date-time in the copy's canonical text,
// :name the audit statement's own named parameter.

#include <QString>

namespace auditbench {

struct FloorForm {
  const char *form;  // the audit's statement with its literals out
  const char *sql;
  // A query whose caller only asks whether there is a row (TOP 1 without an
  // order), so which row comes back may differ.
  bool onlyWhetherFound = false;
};

// The hand-written statement for a form, or nullptr.
const FloorForm *floorFormOf(const QString &form);

}  // namespace auditbench
