// soundex(s) and difference(a, b) as SQL Server 2005 and 2008 compute them,
// before compatibility level 110 brought the fuller rules: H and W part two
// letters of one code as a vowel does, so both are coded ("Ashcraft" A226).

#include "db/embedded/functions.h"
#include "db/embedded/sqlitevalues.h"

#include <string>
#include <string_view>

namespace db::embedded::detail {
namespace {

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char upperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The digit of a consonant, '0' for a vowel, H, W and Y.
char digitOf(char letter) {
  static constexpr std::string_view digits = "01230120022455012623010202";  // A..Z
  return digits[static_cast<size_t>(upperLetter(letter) - 'A')];
}

// The code of the word that begins at the text's first letter: that letter,
// then the digits of the consonants after it, a run of one digit counted once,
// padded with zeros to four. A text without a letter is "0000".
std::string soundexOf(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && !isLetter(text[at])) ++at;
  if (at == text.size()) return "0000";
  std::string code(1, upperLetter(text[at]));
  char last = digitOf(text[at]);
  for (++at; at < text.size() && isLetter(text[at]) && code.size() < 4; ++at) {
    const char digit = digitOf(text[at]);
    if (digit != '0' && digit != last) code += digit;
    last = digit;
  }
  code.resize(4, '0');
  return code;
}

// 4 for equal codes; otherwise 1 for the same first letter, and for the
// digits of the second code: 3 when all three appear together in the first,
// 2 when two neighbouring ones do, else 1 for each that appears there.
int differenceOf(const std::string &a, const std::string &b) {
  if (a == b) return 4;
  int same = a[0] == b[0] ? 1 : 0;
  const std::string_view digitsA = std::string_view(a).substr(1), digitsB = std::string_view(b).substr(1);
  if (digitsA.find(digitsB) != std::string_view::npos) return same + 3;
  if (digitsA.find(digitsB.substr(1)) != std::string_view::npos ||
      digitsA.find(digitsB.substr(0, 2)) != std::string_view::npos) {
    return same + 2;
  }
  for (char digit : digitsB) same += digitsA.find(digit) != std::string_view::npos ? 1 : 0;
  return same;
}

void soundexFunction(sqlite3_context *context, int, sqlite3_value **argv) {
  if (isNull(argv[0])) return sqlite3_result_null(context);
  resultText(context, soundexOf(utf8Of(argv[0])));
}

void differenceFunction(sqlite3_context *context, int, sqlite3_value **argv) {
  if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(context);
  sqlite3_result_int(context, differenceOf(soundexOf(utf8Of(argv[0])), soundexOf(utf8Of(argv[1]))));
}

}  // namespace

int registerSoundex(sqlite3 *connection) {
  static constexpr ScalarEntry entries[] = {
      {"soundex", 1, 1, soundexFunction},
      {"difference", 2, 2, differenceFunction},
  };
  return addScalars(connection, entries);
}

}  // namespace db::embedded::detail
