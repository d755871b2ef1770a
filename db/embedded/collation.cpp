#include "db/embedded/collation.h"

#include "db/embedded/datetimetext.h"

#include <QChar>

#include <unicode/ucol.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

namespace db::embedded {
namespace {

constexpr std::array<unsigned char, 128> kAsciiFold = [] {
  std::array<unsigned char, 128> table{};
  for (int c = 0; c < 128; ++c) table[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return table;
}();

std::string_view withoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool sameBytes(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}

// Decodes one UTF-8 character at text[i] and advances i. A byte that starts no
// valid sequence stands for itself in a private range, so every text has a key.
char32_t decode(std::string_view text, size_t &i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  int length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
  if (length == 0 || i + static_cast<size_t>(length) > text.size()) {
    ++i;
    return lead < 0x80 ? lead : 0xDC00 + lead;
  }
  char32_t code = lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    unsigned char next = byte(i + static_cast<size_t>(k));
    if ((next & 0xC0) != 0x80) {
      ++i;
      return 0xDC00 + lead;
    }
    code = (code << 6) | (next & 0x3F);
  }
  i += static_cast<size_t>(length);
  return code;
}

// SQL Server's Chinese collations are width-insensitive: the full-width forms
// of ASCII (U+FF01..U+FF5E), the ideographic space and the full-width signs
// U+FFE0..U+FFE6 are their narrow characters.
char32_t narrow(char32_t code) {
  if (code >= 0xFF01 && code <= 0xFF5E) return code - 0xFF01 + 0x21;
  if (code == 0x3000) return U' ';
  static constexpr char32_t signs[] = {0xA2, 0xA3, 0xAC, 0xAF, 0xA6, 0xA5, 0x20A9};
  if (code >= 0xFFE0 && code <= 0xFFE6) return signs[code - 0xFFE0];
  return code;
}

char32_t fold(char32_t code) {
  if (code < 128) return kAsciiFold[code];
  code = narrow(code);
  return code < 128 ? kAsciiFold[code] : QChar::toCaseFolded(code);
}

// Where two texts first differ once case is folded: their order by folded code
// points, and the two folded characters there (0 for a text that ended).
struct FoldedDifference {
  int order = 0;
  char32_t a = 0, b = 0;
};

FoldedDifference firstDifference(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    auto x = static_cast<unsigned char>(a[i]);
    auto y = static_cast<unsigned char>(b[j]);
    if (((x | y) & 0x80) == 0) {
      if (x != y && kAsciiFold[x] != kAsciiFold[y]) return {kAsciiFold[x] < kAsciiFold[y] ? -1 : 1, kAsciiFold[x], kAsciiFold[y]};
      ++i;
      ++j;
      continue;
    }
    char32_t fx = fold(decode(a, i));
    char32_t fy = fold(decode(b, j));
    if (fx != fy) return {fx < fy ? -1 : 1, fx, fy};
  }
  if (i < a.size()) return {1, fold(decode(a, i)), 0};
  if (j < b.size()) return {-1, 0, fold(decode(b, j))};
  return {};
}

bool isAsciiAlphanumeric(char32_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); }

struct SortKey {
  bool isDateTime = false;
  SqlDateTime value;
  std::string_view text;
  std::string canonical;

  // The canonical text is written only when a date-time meets another text.
  std::string_view keyText() {
    if (isDateTime && canonical.empty()) {
      canonical = formatDateTimeText(value, true);
      text = canonical;
    }
    return text;
  }
};

// The canonical form "yyyy-MM-dd HH:mm:ss[.zzz]" read at fixed places: what the
// engine itself writes, so most comparisons of date-time columns end here.
std::optional<SqlDateTime> readCanonical(std::string_view t) {
  if (t.size() != 19 && t.size() != 23) return std::nullopt;
  if (t[4] != '-' || t[7] != '-' || t[10] != ' ' || t[13] != ':' || t[16] != ':') return std::nullopt;
  if (t.size() == 23 && t[19] != '.') return std::nullopt;
  auto digits = [&](size_t at, size_t count, int &out) {
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
      if (t[i] < '0' || t[i] > '9') return false;
      value = value * 10 + (t[i] - '0');
    }
    out = value;
    return true;
  };
  SqlDateTime v;
  if (!digits(0, 4, v.year) || !digits(5, 2, v.month) || !digits(8, 2, v.day) || !digits(11, 2, v.hour) ||
      !digits(14, 2, v.minute) || !digits(17, 2, v.second) || (t.size() == 23 && !digits(20, 3, v.millisecond))) {
    return std::nullopt;
  }
  if (v.year < 1 || v.month < 1 || v.month > 12 || v.day < 1 || v.day > daysInMonth(v.year, v.month) ||
      v.hour > 23 || v.minute > 59 || v.second > 59) {
    return std::nullopt;
  }
  return heldAsDateTime(v);
}

// ICU's collator for Chinese orders Han characters by pinyin, as SQL Server's
// Chinese collations do. Secondary strength leaves case out of the order; each
// thread opens its own, as an ICU collator is not shared between threads.
UCollator *pinyinCollator() {
  struct Holder {
    UCollator *collator = nullptr;
    Holder() {
      UErrorCode status = U_ZERO_ERROR;
      collator = ucol_open("zh", &status);
      if (U_FAILURE(status)) {
        collator = nullptr;
        return;
      }
      ucol_setStrength(collator, UCOL_SECONDARY);
      // Chinese ICU puts Han before Latin; SQL Server's Chinese collations put
      // letters first.
      const int32_t latinFirst[] = {USCRIPT_LATIN, USCRIPT_HAN};
      ucol_setReorderCodes(collator, latinFirst, 2, &status);
    }
    ~Holder() { ucol_close(collator); }
  };
  thread_local Holder holder;
  return holder.collator;
}

// The collator's order of two texts whose first difference it must decide.
int collatorOrder(std::string_view a, std::string_view b, int folded) {
  if (UCollator *collator = pinyinCollator()) {
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult order = ucol_strcollUTF8(collator, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                                    static_cast<int32_t>(b.size()), &status);
    if (U_SUCCESS(status) && order != UCOL_EQUAL) return order == UCOL_LESS ? -1 : 1;
  }
  return folded;
}

// Grouping, sorting or filtering by a Chinese text (a guest kind, a room kind)
// asks the collator about the same few pairs for every row, and the collator
// costs far more than a look-up. Each thread keeps its latest answers in a small
// table indexed by a hash of the pair; an entry's strings keep their capacity, so
// a warm table allocates nothing.
class CollatorMemo {
 public:
  int order(std::string_view a, std::string_view b, int folded) {
    const size_t hash = std::hash<std::string_view>{}(a) * 31 + std::hash<std::string_view>{}(b);
    Entry &entry = entries_[hash % entries_.size()];
    if (entry.filled && entry.a == a && entry.b == b) return entry.order;
    entry.a.assign(a);
    entry.b.assign(b);
    entry.order = collatorOrder(a, b, folded);
    entry.filled = true;
    return entry.order;
  }

 private:
  struct Entry {
    std::string a, b;
    int order = 0;
    bool filled = false;
  };
  std::array<Entry, 256> entries_;
};

// Equal when equal without case and trailing blanks; otherwise in pinyin order,
// texts the collator cannot tell apart in code-point order of their folded forms,
// so that the order is total and agrees with the equality.
int compareText(std::string_view a, std::string_view b) {
  if (sameBytes(a, b)) return 0;
  a = withoutTrailingBlanks(a);
  b = withoutTrailingBlanks(b);
  const FoldedDifference difference = firstDifference(a, b);
  const int folded = difference.order;
  if (folded == 0) return 0;
  // Where the first difference is between two letters or digits (or such a
  // character and the end of the shorter text), the collator's order is that
  // of the folded code points: digits, then letters in alphabetical order.
  // Room and bill numbers end here, without the collator's cost.
  const bool aPlain = isAsciiAlphanumeric(difference.a), bPlain = isAsciiAlphanumeric(difference.b);
  if ((aPlain && bPlain) || (aPlain && difference.b == 0) || (bPlain && difference.a == 0)) return folded;
  thread_local CollatorMemo memo;
  return memo.order(a, b, folded);
}

// In a date-time column every form SQL Server converts is a date-time, and the
// empty text is 1900-01-01, as SQL Server stores it there.
void makeKey(std::string_view text, SortKey &key) {
  if (auto value = readCanonical(text)) {
    key.isDateTime = true;
    key.value = *value;
    return;
  }
  if (auto value = parseDateTimeText(text)) {
    key.isDateTime = true;
    key.value = *value;
    return;
  }
  key.text = text;
}

// Eight bytes of a text, its first byte lowest whatever the machine's byte order.
uint64_t eightBytes(const char *p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

constexpr uint64_t kHighBits = 0x8080808080808080ULL;

// The high bit of each byte that `places` marks and that is no ASCII digit. With
// the high bit set first, subtracting 10 from each byte borrows from none other.
uint64_t nonDigits(uint64_t word, uint64_t places) {
  const uint64_t offset = word ^ 0x3030303030303030ULL;  // a digit's value
  return ((((offset | kHighBits) - 0x0A0A0A0A0A0A0A0AULL) | offset) & places);
}

// "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss" with a digit in every other place: the
// form the engine stores date-times in and the system writes days in. Sorting
// and range checks test it for every pair of rows, so it looks at eight places
// at a time; the loads overlap so that none reads past the text.
bool hasStoredLayout(std::string_view t) {
  if (t.size() != 10 && t.size() != 19) return false;
  const char *p = t.data();
  const uint64_t first = eightBytes(p), dayEnd = eightBytes(p + 2);  // places 0-7 and 2-9
  const bool day = (first & 0xFF0000FF00000000ULL) == 0x2D00002D00000000ULL &&  // '-' at 4 and 7
                   (nonDigits(first, 0x0080800080808080ULL) | nonDigits(dayEnd, 0x8080000000000000ULL)) == 0;
  if (!day || t.size() == 10) return day;
  const uint64_t time = eightBytes(p + 8), timeEnd = eightBytes(p + 11);  // places 8-15 and 11-18
  return (time & 0x0000FF0000FF0000ULL) == 0x00003A0000200000ULL &&         // ' ' at 10, ':' at 13
         (timeEnd & 0x0000FF0000000000ULL) == 0x00003A0000000000ULL &&      // ':' at 16
         (nonDigits(time, 0x8080008080000000ULL) | nonDigits(timeEnd, 0x8080000000000000ULL)) == 0;
}

int compareDateTimes(std::string_view a, std::string_view b) {
  // Two texts of that layout that differ in their common part are ordered by
  // their bytes, whether both read as date-times (the fields are fixed-width,
  // most significant first) or not (then they compare as texts, which for
  // digits and the same separators at the same places is the byte order too).
  // A day against the same day with a time takes the full way. Equal texts,
  // what grouping by a day meets row after row, need no look at the layout.
  const int prefix = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
  if (prefix == 0 && a.size() == b.size()) return 0;
  if (prefix != 0 && hasStoredLayout(a) && hasStoredLayout(b)) return prefix < 0 ? -1 : 1;
  SortKey keyA, keyB;
  makeKey(a, keyA);
  makeKey(b, keyB);
  if (keyA.isDateTime && keyB.isDateTime) {
    auto order = keyA.value <=> keyB.value;
    return order < 0 ? -1 : order > 0 ? 1 : 0;
  }
  return compareText(keyA.keyText(), keyB.keyText());
}

// SQL Server pads the shorter text with blanks before comparing under every
// collation, the binary ones included: only the bytes before trailing blanks
// count. UTF-8 bytes compare in the order of the characters' codes.
int compareBytes(std::string_view a, std::string_view b) {
  const int order = withoutTrailingBlanks(a).compare(withoutTrailingBlanks(b));
  return (order > 0) - (order < 0);
}

// A comparison as SQLite calls a collation.
template <int (*compare)(std::string_view, std::string_view)>
int collate(void *, int lengthA, const void *a, int lengthB, const void *b) {
  return compare(std::string_view(static_cast<const char *>(a), static_cast<size_t>(lengthA)),
                 std::string_view(static_cast<const char *>(b), static_cast<size_t>(lengthB)));
}

}  // namespace

int compareTsql(std::string_view a, std::string_view b) { return compareText(a, b); }

char32_t foldCaseAndWidth(char32_t c) { return fold(c); }

int compareTsqlDateTime(std::string_view a, std::string_view b) { return compareDateTimes(a, b); }

int registerTsqlCollation(sqlite3 *connection) {
  static constexpr struct {
    const char *name;
    int (*compare)(void *, int, const void *, int, const void *);
  } kCollations[] = {
      {collationName(Collation::Text), collate<compareText>},
      {collationName(Collation::Bytes), collate<compareBytes>},
      {collationName(Collation::DateTime), collate<compareDateTimes>}};
  for (const auto &c : kCollations) {
    const int rc = sqlite3_create_collation_v2(connection, c.name, SQLITE_UTF8, nullptr, c.compare, nullptr);
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

}  // namespace db::embedded
