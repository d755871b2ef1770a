#include "delphi.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace platform {

bool TryStrToInt(const QString &text, int &value) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && text[i] == QLatin1Char(' ')) ++i;
  bool negative = false;
  if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
    negative = text[i] == QLatin1Char('-');
    ++i;
  }
  int base = 10;
  if (i < n && text[i] == QLatin1Char('$')) {
    base = 16;
    ++i;
  } else if (i + 1 < n && text[i] == QLatin1Char('0') && (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
    base = 16;
    i += 2;
  }
  if (i >= n) return false;
  long long magnitude = 0;
  for (; i < n; ++i) {
    int digit = QChar(text[i]).digitValue();
    ushort c = text[i].unicode();
    if (base == 16 && digit < 0) {
      if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    }
    if (c > 0x7f || digit < 0 || digit >= base) return false;
    magnitude = magnitude * base + digit;
    if (magnitude > 0x100000000LL) return false;
  }
  long long signedValue = negative ? -magnitude : magnitude;
  // Hexadecimal texts may give the bit pattern of a negative Integer, as in Delphi.
  if (base == 16 && !negative && signedValue <= 0xFFFFFFFFLL && signedValue > std::numeric_limits<int>::max()) {
    signedValue -= 0x100000000LL;
  }
  if (signedValue < std::numeric_limits<int>::min() || signedValue > std::numeric_limits<int>::max()) return false;
  value = static_cast<int>(signedValue);
  return true;
}

int StrToInt(const QString &text) {
  int value = 0;
  if (!TryStrToInt(text, value)) {
    throw ConvertError("'" + text.toStdString() + "' is not a valid integer value");
  }
  return value;
}

int StrToIntDef(const QString &text, int defaultValue) {
  int value = 0;
  return TryStrToInt(text, value) ? value : defaultValue;
}

}  // namespace platform

namespace platform {
namespace {

bool readNumber(const QString &text, qsizetype &i, int maxDigits, int &value, int &digits) {
  value = 0;
  digits = 0;
  while (i < text.size() && text[i].isDigit() && text[i].unicode() < 0x80 && digits < maxDigits) {
    value = value * 10 + text[i].digitValue();
    ++i;
    ++digits;
  }
  return digits > 0;
}

void skipBlanks(const QString &text, qsizetype &i) {
  while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
}

// "H:mm[:ss[.zzz]]" with an optional AM/PM marker, from position i to the end.
bool readTime(const QString &text, qsizetype &i, QTime &time) {
  int h = 0, m = 0, s = 0, ms = 0, digits = 0;
  if (!readNumber(text, i, 2, h, digits)) return false;
  if (i >= text.size() || text[i] != QLatin1Char(':')) return false;
  ++i;
  if (!readNumber(text, i, 2, m, digits)) return false;
  if (i < text.size() && text[i] == QLatin1Char(':')) {
    ++i;
    if (!readNumber(text, i, 2, s, digits)) return false;
    if (i < text.size() && text[i] == QLatin1Char('.')) {
      ++i;
      if (!readNumber(text, i, 3, ms, digits)) return false;
      for (int d = digits; d < 3; ++d) ms *= 10;
    }
  }
  skipBlanks(text, i);
  const QString rest = text.mid(i).toUpper();
  if (rest == QLatin1String("AM") || rest == QLatin1String("PM")) {
    if (h < 1 || h > 12) return false;
    h = (h % 12) + (rest == QLatin1String("PM") ? 12 : 0);
    i = text.size();
  }
  if (h > 23 || m > 59 || s > 59) return false;
  time = QTime(h, m, s, ms);
  return true;
}

}  // namespace

bool TryStrToDateTime(const QString &input, QDateTime &value) {
  const QString text = input.trimmed();
  if (text.isEmpty()) return false;
  qsizetype i = 0;
  QDate date(1899, 12, 30);
  QTime time(0, 0);
  const bool timeOnly = text.indexOf(QLatin1Char(':')) >= 0 && text.indexOf(QLatin1Char('-')) < 0 && text.indexOf(QLatin1Char('/')) < 0;
  if (!timeOnly) {
    int y = 0, m = 0, d = 0, digits = 0;
    if (!readNumber(text, i, 4, y, digits)) return false;
    const int yearDigits = digits;
    if (i >= text.size() || (text[i] != QLatin1Char('-') && text[i] != QLatin1Char('/'))) return false;
    const QChar separator = text[i++];
    if (!readNumber(text, i, 2, m, digits)) return false;
    if (i >= text.size() || text[i] != separator) return false;
    ++i;
    if (!readNumber(text, i, 2, d, digits)) return false;
    if (yearDigits <= 2) y += y < 50 ? 2000 : 1900;  // Delphi's two-digit year window
    date = QDate(y, m, d);
    if (!date.isValid()) return false;
    if (i < text.size()) {
      if (text[i] != QLatin1Char(' ')) return false;
      skipBlanks(text, i);
    }
  }
  if (i < text.size() && !readTime(text, i, time)) return false;
  if (i != text.size()) return false;
  value = QDateTime(date, time);
  return true;
}

QDateTime StrToDateTime(const QString &text) {
  QDateTime value;
  if (!TryStrToDateTime(text, value)) {
    throw ConvertError("'" + text.toStdString() + "' is not a valid date and time");
  }
  return value;
}

QString FormatDateTime(const QString &format, const QDateTime &value) {
  const QDate date = value.date();
  const QTime time = value.time();
  QString out;
  bool lastWasHour = false;
  auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
  qsizetype i = 0;
  while (i < format.size()) {
    const QChar c = format[i];
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      const qsizetype end = format.indexOf(c, i + 1);
      out += format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
      i = end < 0 ? format.size() : end + 1;
      continue;
    }
    if (format.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
      out += time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
      i += 5;
      continue;
    }
    const QChar lower = c.toLower();
    qsizetype run = 1;
    while (i + run < format.size() && format[i + run].toLower() == lower) ++run;
    if (lower == QLatin1Char('y')) {
      out += run <= 2 ? two(date.year() % 100) : QString::number(date.year());
    } else if (lower == QLatin1Char('m')) {
      if (lastWasHour) {
        out += run >= 2 ? two(time.minute()) : QString::number(time.minute());
      } else {
        out += run >= 2 ? two(date.month()) : QString::number(date.month());
      }
    } else if (lower == QLatin1Char('d')) {
      out += run >= 2 ? two(date.day()) : QString::number(date.day());
    } else if (lower == QLatin1Char('h')) {
      out += run >= 2 ? two(time.hour()) : QString::number(time.hour());
    } else if (lower == QLatin1Char('n')) {
      out += run >= 2 ? two(time.minute()) : QString::number(time.minute());
    } else if (lower == QLatin1Char('s')) {
      out += run >= 2 ? two(time.second()) : QString::number(time.second());
    } else if (lower == QLatin1Char('z')) {
      out += run >= 3 ? QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0')) : QString::number(time.msec());
    } else {
      out += format.mid(i, run);
    }
    if (lower == QLatin1Char('h')) {
      lastWasHour = true;
    } else if (lower != QLatin1Char(':') && lower != QLatin1Char(' ')) {
      lastWasHour = false;
    }
    i += run;
  }
  return out;
}

int DayOfWeek(const QDate &date) { return date.dayOfWeek() % 7 + 1; }

QString FloatToStr(double value) {
  QString text = QString::number(value, 'g', 15);
  if (text.contains(QLatin1Char('e'))) {
    // Delphi writes exponents as "E+NN" / "E-NN".
    text = text.toUpper();
  }
  return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

namespace {

// One section of a FormatFloat pattern: literal text around the digit places.
struct FloatSection {
  QString prefix;
  QString suffix;
  int integerZeros = 0;  // '0' places before the point
  int minDecimals = 0;   // '0' places after the point
  int maxDecimals = 0;   // all places after the point
  bool grouping = false;
  bool hasDigits = false;
};

FloatSection parseSection(const QString &section) {
  FloatSection parsed;
  bool afterPoint = false;
  bool inDigits = false;
  bool digitsDone = false;
  QChar quote;
  for (const QChar c : section) {
    if (!quote.isNull()) {
      if (c == quote) {
        quote = QChar();
      } else {
        (parsed.hasDigits ? parsed.suffix : parsed.prefix) += c;
      }
      continue;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      quote = c;
      if (inDigits) digitsDone = true;
      continue;
    }
    const bool place = c == QLatin1Char('0') || c == QLatin1Char('#');
    const bool numberPart = place || c == QLatin1Char('.') || (inDigits && c == QLatin1Char(','));
    if (!digitsDone && numberPart) {
      inDigits = true;
      parsed.hasDigits = parsed.hasDigits || place;
      if (c == QLatin1Char('.')) {
        afterPoint = true;
      } else if (c == QLatin1Char(',')) {
        parsed.grouping = true;
      } else if (afterPoint) {
        ++parsed.maxDecimals;
        if (c == QLatin1Char('0')) parsed.minDecimals = parsed.maxDecimals;
      } else if (c == QLatin1Char('0')) {
        ++parsed.integerZeros;
      }
      continue;
    }
    if (inDigits) digitsDone = true;
    (digitsDone ? parsed.suffix : parsed.prefix) += c;
  }
  return parsed;
}

QString formatSection(const FloatSection &section, double magnitude, bool minus) {
  if (!section.hasDigits) return section.prefix + section.suffix;
  double scale = 1;
  for (int d = 0; d < section.maxDecimals; ++d) scale *= 10;
  // Round half away from zero on the decimal value the double stands for.
  const double rounded = std::round(magnitude * scale + 1e-9) / scale;
  QString text = QString::number(rounded, 'f', section.maxDecimals);
  qsizetype point = text.indexOf(QLatin1Char('.'));
  if (point >= 0) {
    qsizetype keep = text.size();
    while (keep - point - 1 > section.minDecimals && text.at(keep - 1) == QLatin1Char('0')) --keep;
    if (keep - point - 1 == 0) --keep;
    text.truncate(keep);
  }
  point = text.indexOf(QLatin1Char('.'));
  qsizetype end = point < 0 ? text.size() : point;
  if (end == 1 && text.at(0) == QLatin1Char('0') && section.integerZeros == 0) {
    text.remove(0, 1);
    end = 0;
  }
  while (end < section.integerZeros) {
    text.prepend(QLatin1Char('0'));
    ++end;
  }
  if (section.grouping) {
    for (qsizetype at = end - 3; at > 0; at -= 3) text.insert(at, QLatin1Char(','));
  }
  const bool showMinus = minus && rounded != 0;
  return section.prefix + (showMinus ? QStringLiteral("-") : QString()) + text + section.suffix;
}

}  // namespace

QString FormatFloat(const QString &pattern, double value) {
  if (pattern.isEmpty()) return FloatToStr(value);
  const QStringList sections = pattern.split(QLatin1Char(';'));
  if (value < 0 && sections.size() >= 2 && !sections.at(1).isEmpty()) {
    return formatSection(parseSection(sections.at(1)), -value, false);
  }
  if (value == 0 && sections.size() >= 3 && !sections.at(2).isEmpty()) {
    return formatSection(parseSection(sections.at(2)), 0, false);
  }
  return formatSection(parseSection(sections.at(0)), std::fabs(value), value < 0);
}

QString FormatCurr(const QString &pattern, Money value) { return FormatFloat(pattern, value.toDouble()); }

}  // namespace platform
