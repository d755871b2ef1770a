#include "sqlslots.h"

#include <QRegularExpression>

#include <algorithm>

#include "auditcore/publicsys.h"

namespace auditcore {
namespace {

bool isPlainNumber(const QString &text) {
  static const QRegularExpression number(
      QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]+(\\.[0-9]+)?([eE][-+]?[0-9]+)?")));
  return number.match(text).hasMatch();
}

bool runsOn(QChar c) {
  return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#') ||
         c == QLatin1Char('$') || c == QLatin1Char('.');
}

// Whether `before` and `after`, side by side, would read as one token: two
// literals become one with a doubled quote inside, a name or number takes in
// the digits or letters beside it. (N before a text makes it national, the
// same text.)
bool wouldJoin(QChar before, QChar after) {
  if (before == QLatin1Char('\'') || after == QLatin1Char('\'')) return before == after;
  return runsOn(before) && runsOn(after);
}

// Where the scan stands in the template. Quoted text covers literals and
// quoted names alike: a quote inside either opens nothing.
enum class Place { Code, Quoted, LineComment, BlockComment };

const SqlSlot *slotAt(const QString &text, qsizetype at, const std::vector<const SqlSlot *> &longestFirst) {
  for (const SqlSlot *slot : longestFirst) {
    if (QStringView(text).mid(at).startsWith(slot->name)) return slot;
  }
  return nullptr;
}

}  // namespace

SqlValue SqlValue::text(const QString &value) { return {Kind::Text, value}; }

SqlValue SqlValue::number(const QString &value) { return {isPlainNumber(value) ? Kind::Number : Kind::Text, value}; }

SqlValue SqlValue::of(const db::Field &field, db::ColumnKind kind) {
  const bool numeric = kind == db::ColumnKind::Integer || kind == db::ColumnKind::Float || kind == db::ColumnKind::Money;
  return numeric ? number(field.asString()) : text(field.asString());
}

SqlValue SqlValue::clause(const QString &sql) { return {Kind::Clause, sql}; }

QString SqlValue::at(QChar closing) const {
  if (!closing.isNull()) return QString(value_).replace(closing, QString(2, closing));
  switch (kind_) {
    case Kind::Text:
      return QuotedStr(value_);
    case Kind::Number:
      // In brackets a minus sign cannot meet one before the slot as "--".
      return value_.startsWith(QLatin1Char('-')) ? QLatin1Char('(') + value_ + QLatin1Char(')') : value_;
    case Kind::Clause:
      break;
  }
  return value_;
}

QString FillSqlSlots(const QString &sqlTemplate, const std::vector<SqlSlot> &fills) {
  std::vector<const SqlSlot *> longestFirst;
  for (const SqlSlot &slot : fills) {
    if (!slot.name.isEmpty()) longestFirst.push_back(&slot);
  }
  std::stable_sort(longestFirst.begin(), longestFirst.end(),
                   [](const SqlSlot *a, const SqlSlot *b) { return a->name.size() > b->name.size(); });

  const QString &t = sqlTemplate;
  QString filled;
  filled.reserve(t.size());
  Place place = Place::Code;
  QChar closing;
  int commentDepth = 0;  // T-SQL nests block comments
  qsizetype i = 0;
  bool valueEnds = false;  // what comes next must not run into the value just placed
  const auto put = [&](QStringView piece) {
    if (valueEnds && !piece.isEmpty() && !filled.isEmpty() && wouldJoin(filled.back(), piece.front())) {
      filled += QLatin1Char(' ');
    }
    filled += piece;
  };
  const auto copy = [&](qsizetype count) {
    put(QStringView(t).mid(i, count));
    valueEnds = false;
    i += count;
  };
  while (i < t.size()) {
    if (place == Place::Code || place == Place::Quoted) {
      if (const SqlSlot *slot = slotAt(t, i, longestFirst)) {
        const bool apart = place == Place::Code && slot->value.standsApart();
        valueEnds = valueEnds || apart;
        put(slot->value.at(place == Place::Quoted ? closing : QChar()));
        valueEnds = apart;
        i += slot->name.size();
        continue;
      }
    }
    const QChar c = t.at(i);
    const QChar next = i + 1 < t.size() ? t.at(i + 1) : QChar();
    switch (place) {
      case Place::Code:
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
          place = Place::Quoted;
          closing = c == QLatin1Char('[') ? QLatin1Char(']') : c;
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
          place = Place::LineComment;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
          place = Place::BlockComment;
          commentDepth = 1;
          copy(2);
          continue;
        }
        break;
      case Place::Quoted:
        if (c == closing && next == closing) {
          copy(2);
          continue;
        }
        if (c == closing) place = Place::Code;
        break;
      case Place::LineComment:
        if (c == QLatin1Char('\n')) place = Place::Code;
        break;
      case Place::BlockComment:
        if ((c == QLatin1Char('/') && next == QLatin1Char('*')) || (c == QLatin1Char('*') && next == QLatin1Char('/'))) {
          commentDepth += c == QLatin1Char('/') ? 1 : -1;
          if (commentDepth == 0) place = Place::Code;
          copy(2);
          continue;
        }
        break;
    }
    copy(1);
  }
  return filled;
}

}  // namespace auditcore
