#pragma once

#include <QString>

#include <vector>

#include "db/core/resultset.h"

// The one way a value goes into the text of a statement. A template names its
// slots ("{1}", a cross-tab placeholder); all of them are filled in one pass
// over the template, and what a value brings is never read again, so a value
// holding a slot's name, a quote or a comment mark stays that value.
namespace auditcore {

class SqlValue {
 public:
  static SqlValue text(const QString &value);
  // A plain decimal number goes in unquoted; anything else goes in as text.
  static SqlValue number(const QString &value);
  // A field's value: a number when its column holds numbers, else text.
  static SqlValue of(const db::Field &field, db::ColumnKind kind);
  // SQL written by this program (a period condition, a filter whose typed
  // values are already quoted, a list of generated columns).
  static SqlValue clause(const QString &sql);

  // The value where it stands: in the statement's code when `closing` is
  // null, else inside quoted text that `closing` ends (a literal or a quoted
  // name), whose closing character is then doubled.
  QString at(QChar closing) const;
  // Placed in the statement's code, a text or number is kept apart from a
  // neighbour it would run into; a clause is set down exactly as written.
  bool standsApart() const { return kind_ != Kind::Clause; }

 private:
  enum class Kind { Text, Number, Clause };
  SqlValue(Kind kind, QString value) : kind_(kind), value_(std::move(value)) {}

  Kind kind_;
  QString value_;
};

struct SqlSlot {
  QString name;
  SqlValue value;
};

// `sqlTemplate` with each slot filled by its value in the form its place asks
// for. Where two names could start at one place the longer wins, and between
// equal names the first given. Slots inside comments stay as written.
QString FillSqlSlots(const QString &sqlTemplate, const std::vector<SqlSlot> &fills);

}  // namespace auditcore
