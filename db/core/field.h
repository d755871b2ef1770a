#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include "platform/money.h"

namespace db {

// The value of one field of a row, read as the Delphi data-access fields read
// it: a NULL reads as 0, as the empty text, or as the zero date (1899-12-30).
class Field {
 public:
  Field() = default;
  // `scale`: the decimals a number of a decimal column shows as text (-1: its
  // shortest form).
  explicit Field(QVariant value, int scale = -1) : value_(std::move(value)), scale_(scale) {}

  bool isNull() const { return value_.isNull() || !value_.isValid(); }
  // Held as a number, not as a text that reads as one.
  bool isNumber() const;
  const QVariant &value() const { return value_; }

  QString asString() const;
  // Whole numbers; a text that is no number reads as 0.
  qint64 asInteger() const;
  double asFloat() const;
  platform::Money asMoney() const;
  bool asBoolean() const;
  QDateTime asDateTime() const;

  static QDateTime zeroDate();

 private:
  QVariant value_;
  int scale_ = -1;
};

}  // namespace db
