// ascii, char, nchar, unicode, upper, lower, reverse, stuff and quotename, and
// Access's Asc and String.
// varchar texts are GBK in SQL Server's Chinese collations, so ascii and char
// work on the bytes of that code page; nchar and unicode on UTF-16 units.

#include "db/embedded/functions.h"
#include "db/embedded/sqlitevalues.h"

#include "platform/gbk.h"

#include <algorithm>

namespace db::embedded::detail {
namespace {

// ascii(s): the first byte of s's first character in the code page. Access's
// Asc gives a two-byte character's whole code, as a signed 16-bit number.
template <bool wholeCharacter>
void asciiFunction(sqlite3_context *context, int, sqlite3_value **argv) {
  if (isNull(argv[0])) return sqlite3_result_null(context);
  const QString text = QString::fromStdString(textOf(argv[0]));
  if (text.isEmpty()) {
    if (wholeCharacter) return sqlite3_result_error(context, "Invalid procedure call or argument", -1);
    return sqlite3_result_null(context);
  }
  const QByteArray bytes = platform::toGbk(text.left(text.at(0).isHighSurrogate() ? 2 : 1));
  const int first = bytes.isEmpty() ? '?' : static_cast<unsigned char>(bytes.at(0));
  if (!wholeCharacter || bytes.size() < 2) return sqlite3_result_int(context, first);
  sqlite3_result_int(context, static_cast<int16_t>(first << 8 | static_cast<unsigned char>(bytes.at(1))));
}

// char(n): the character of code n of the code page, NULL outside 0..255.
void charFunction(sqlite3_context *context, int, sqlite3_value **argv) {
  if (isNull(argv[0])) return sqlite3_result_null(context);
  auto code = wholeArgument(context, argv[0]);
  if (!code) return;
  if (*code < 0 || *code > 255) return sqlite3_result_null(context);
  if (*code < 128) return resultText(context, std::string(1, static_cast<char>(*code)));
  resultText(context, platform::fromGbk(QByteArray(1, static_cast<char>(*code))));
}

constexpr int64_t kLongestRepeat = 1 << 24;

// Access's String(n, c): n times the character c gives, by its code (modulo
// 256, as in char) or as the first character of a text.
void jetStringFunction(sqlite3_context *context, int, sqlite3_value **argv) {
  if (anyNull(2, argv)) return sqlite3_result_null(context);
  auto count = wholeArgument(context, argv[0]);
  if (!count) return;
  if (*count < 0) return sqlite3_result_error(context, "Invalid procedure call or argument", -1);
  if (*count > kLongestRepeat) return sqlite3_result_error(context, "Out of string space", -1);
  QString character;
  if (isText(argv[1]) && !numberOf(argv[1])) {
    const QString text = qtextOf(argv[1]);
    if (text.isEmpty()) return sqlite3_result_error(context, "Invalid procedure call or argument", -1);
    character = text.left(text.at(0).isHighSurrogate() ? 2 : 1);
  } else {
    auto code = wholeArgument(context, argv[1]);
    if (!code) return;
    const auto byte = static_cast<char>(((*code % 256) + 256) % 256);
    character = static_cast<unsigned char>(byte) < 128 ? QString(QLatin1Char(byte)) : platform::fromGbk(QByteArray(1, byte));
  }
  resultText(context, character.repeated(static_cast<qsizetype>(*count)));
}

void ncharFunction(sqlite3_context *context, int, sqlite3_value **argv) {
  if (isNull(argv[0])) return sqlite3_result_null(context);
  auto code = wholeArgument(context, argv[0]);
  if (!code) return;
  if (*code < 0 || *code > 0xFFFF) return sqlite3_result_null(context);
  resultText(context, QString(QChar(static_cast<char16_t>(*code))));
}

void unicodeFunction(sqlite3_context *context, int, sqlite3_value **argv) {
  if (isNull(argv[0])) return sqlite3_result_null(context);
  const QString text = QString::fromStdString(textOf(argv[0]));
  if (text.isEmpty()) return sqlite3_result_null(context);
  sqlite3_result_int(context, text.at(0).unicode());
}

// SQLite's own upper and lower change only ASCII letters.
template <bool toUpper>
void caseFunction(sqlite3_context *context, int, sqlite3_value **argv) {
  if (isNull(argv[0])) return sqlite3_result_null(context);
  const QString text = QString::fromStdString(textOf(argv[0]));
  resultText(context, toUpper ? text.toUpper() : text.toLower());
}

void reverseFunction(sqlite3_context *context, int, sqlite3_value **argv) {
  if (isNull(argv[0])) return sqlite3_result_null(context);
  QList<uint> characters = QString::fromStdString(textOf(argv[0])).toUcs4();
  std::reverse(characters.begin(), characters.end());
  resultText(context, QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()), characters.size()));
}

// stuff(s, start, length, with): s with `length` characters from `start` on
// replaced by `with`; NULL when start lies outside s or length is negative.
void stuffFunction(sqlite3_context *context, int, sqlite3_value **argv) {
  if (anyNull(3, argv)) return sqlite3_result_null(context);
  auto start = wholeArgument(context, argv[1]);
  if (!start) return;
  auto length = wholeArgument(context, argv[2]);
  if (!length) return;
  const QList<uint> text = QString::fromStdString(textOf(argv[0])).toUcs4();
  const auto size = static_cast<int64_t>(text.size());
  if (*start < 1 || *start > size || *length < 0) return sqlite3_result_null(context);
  const QString with = isNull(argv[3]) ? QString() : QString::fromStdString(textOf(argv[3]));
  auto piece = [&](int64_t from, int64_t count) {
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(text.constData()) + from, count);
  };
  const int64_t end = std::min(size, *start - 1 + *length);
  resultText(context, piece(0, *start - 1) + with + piece(end, size - end));
}

// quotename(s [, q]): s between the delimiters q names ([ by default), its
// closing delimiter doubled; NULL for another q or an s over 128 characters.
void quotenameFunction(sqlite3_context *context, int argc, sqlite3_value **argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(context);
  const QString text = QString::fromStdString(textOf(argv[0]));
  const QString quote = argc == 2 ? QString::fromStdString(textOf(argv[1])) : QStringLiteral("[");
  // Each delimiter q may be given as either of its two characters.
  static const QString given = QStringLiteral("[]()<>{}'\"`"), opening = QStringLiteral("[[((<<{{'\"`"),
                       closing = QStringLiteral("]]))>>}}'\"`");
  const qsizetype kind = quote.size() == 1 ? given.indexOf(quote.at(0)) : -1;
  if (kind < 0 || text.size() > 128) return sqlite3_result_null(context);
  const QChar open = opening.at(kind), close = closing.at(kind);
  QString doubled = text;
  doubled.replace(close, QString(2, close));
  resultText(context, open + doubled + close);
}

}  // namespace

int registerCharacterFunctions(sqlite3 *connection) {
  static constexpr ScalarEntry entries[] = {
      {"ascii", 1, 1, asciiFunction<false>}, {"t_jet_asc", 1, 1, asciiFunction<true>},
      {"char", 1, 1, charFunction},          {"nchar", 1, 1, ncharFunction},
      {"unicode", 1, 1, unicodeFunction},    {"upper", 1, 1, caseFunction<true>},
      {"lower", 1, 1, caseFunction<false>},  {"reverse", 1, 1, reverseFunction},
      {"stuff", 4, 4, stuffFunction},        {"quotename", 1, 2, quotenameFunction},
      {"t_jet_string", 2, 2, jetStringFunction},
  };
  return addScalars(connection, entries);
}

}  // namespace db::embedded::detail
