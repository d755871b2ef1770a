#include "field.h"

#include <cmath>

#include "db/embedded/datetimetext.h"
#include "platform/delphi.h"

namespace db {

QDateTime Field::zeroDate() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }

bool Field::isNumber() const {
  switch (value_.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
      return true;
    default:
      return false;
  }
}

QString Field::asString() const {
  if (isNull()) return QString();
  if (scale_ >= 0 && isNumber()) return QString::number(value_.toDouble(), 'f', scale_);
  switch (value_.typeId()) {
    case QMetaType::QDateTime:
      return value_.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Double:
      return platform::FloatToStr(value_.toDouble());
    default:
      return value_.toString();
  }
}

qint64 Field::asInteger() const {
  if (isNull()) return 0;
  if (value_.typeId() == QMetaType::Double) return static_cast<qint64>(std::llround(value_.toDouble()));
  bool ok = false;
  qint64 v = value_.toLongLong(&ok);
  if (ok) return v;
  double d = value_.toString().trimmed().toDouble(&ok);
  return ok ? static_cast<qint64>(std::llround(d)) : 0;
}

double Field::asFloat() const {
  if (isNull()) return 0.0;
  bool ok = false;
  double v = value_.toDouble(&ok);
  if (ok) return v;
  v = value_.toString().trimmed().toDouble(&ok);
  return ok ? v : 0.0;
}

platform::Money Field::asMoney() const {
  if (isNull()) return {};
  switch (value_.typeId()) {
    case QMetaType::Double:
      return platform::Money::fromDouble(value_.toDouble());
    case QMetaType::LongLong:
    case QMetaType::Int:
      return platform::Money::fromUnits(value_.toLongLong() * platform::Money::kScale);
    default:
      return platform::Money::parse(value_.toString()).value_or(platform::Money());
  }
}

bool Field::asBoolean() const {
  if (isNull()) return false;
  if (value_.typeId() == QMetaType::QString) {
    const QString text = value_.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
  }
  return asFloat() != 0.0;
}

QDateTime Field::asDateTime() const {
  if (isNull()) return zeroDate();
  if (value_.typeId() == QMetaType::QDateTime) return value_.toDateTime();
  if (value_.typeId() == QMetaType::QDate) return value_.toDate().startOfDay();
  return embedded::parseSqlDateTime(value_.toString()).value_or(zeroDate());
}

}  // namespace db
