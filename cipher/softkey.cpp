#include "softkey.h"

#include "cipher/keytexts.h"
#include "platform/gbk.h"

#include <algorithm>

namespace cipher {
namespace {

constexpr uint32_t kDelta = 0x9E3779B9u;

struct TeaKey {
  uint32_t k[4] = {0, 0, 0, 0};
};

// Key bytes come from pairs of characters read as hexadecimal; a character that
// is no hex digit counts as 0, and a last odd character is ignored.
TeaKey deriveKey(const QByteArray &keyText) {
  uint8_t bytes[16] = {};
  for (qsizetype i = 0; 2 * i + 1 < keyText.size() && i < 16; ++i) {
    bytes[i] = static_cast<uint8_t>(HexToInt(keyText.mid(2 * i, 2)));
  }
  TeaKey key;
  for (int w = 0; w < 4; ++w) {
    key.k[w] = uint32_t(bytes[4 * w]) | uint32_t(bytes[4 * w + 1]) << 8 | uint32_t(bytes[4 * w + 2]) << 16 |
               uint32_t(bytes[4 * w + 3]) << 24;
  }
  return key;
}

uint32_t loadWord(const uint8_t *p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void storeWord(uint32_t w, uint8_t *p) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(w >> (8 * i));
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void TeaEncryptBlock(const uint8_t *source, uint8_t *dest, const QByteArray &keyText) {
  const TeaKey key = deriveKey(keyText);
  uint32_t y = loadWord(source), z = loadWord(source + 4), sum = 0;
  for (int cycle = 0; cycle < 32; ++cycle) {
    sum += kDelta;
    y += ((z << 4) + key.k[0]) ^ (z + sum) ^ ((z >> 5) + key.k[1]);
    z += ((y << 4) + key.k[2]) ^ (y + sum) ^ ((y >> 5) + key.k[3]);
  }
  storeWord(y, dest);
  storeWord(z, dest + 4);
}

void TeaDecryptBlock(const uint8_t *source, uint8_t *dest, const QByteArray &keyText) {
  const TeaKey key = deriveKey(keyText);
  uint32_t y = loadWord(source), z = loadWord(source + 4), sum = kDelta * 32u;
  for (int cycle = 0; cycle < 32; ++cycle) {
    z -= ((y << 4) + key.k[2]) ^ (y + sum) ^ ((y >> 5) + key.k[3]);
    y -= ((z << 4) + key.k[0]) ^ (z + sum) ^ ((z >> 5) + key.k[1]);
    sum -= kDelta;
  }
  storeWord(y, dest);
  storeWord(z, dest + 4);
}

QByteArray ByteToHex(int value) {
  QByteArray text = QByteArray::number(value, 16).toUpper();
  return text.size() == 1 ? '0' + text : text;
}

int HexToInt(const QByteArray &hexText) {
  const QByteArray upper = hexText.toUpper();
  // Integer arithmetic wraps as the original's 32-bit Integer does for long texts.
  uint32_t value = 0;
  uint32_t place = 1;
  for (qsizetype i = upper.size() - 1; i >= 0; --i) {
    int digit = hexDigit(upper[i]);
    if (digit > 0) value += static_cast<uint32_t>(digit) * place;
    place *= 16;
  }
  return static_cast<int>(value);
}

QByteArray TeaEncryptHex(const QByteArray &plainText, const QByteArray &keyText) {
  const qsizetype n = std::max<qsizetype>(plainText.size() + 1, 8);
  QByteArray a(n, '\0');
  std::copy(plainText.begin(), plainText.end(), a.begin());
  QByteArray b = a;
  auto *in = reinterpret_cast<const uint8_t *>(a.constData());
  auto *out = reinterpret_cast<uint8_t *>(b.data());
  for (qsizetype offset = 0; offset <= n - 8; offset += 8) TeaEncryptBlock(in + offset, out + offset, keyText);
  QByteArray hex;
  hex.reserve(2 * n);
  for (char c : b) hex += ByteToHex(static_cast<uint8_t>(c));
  return hex;
}

QByteArray TeaDecryptHex(const QByteArray &hexText, const QByteArray &keyText) {
  const qsizetype m = hexText.size() / 2;
  QByteArray a(m, '\0');
  for (qsizetype j = 0; j < m; ++j) a[j] = static_cast<char>(HexToInt(hexText.mid(2 * j, 2)));
  QByteArray b = a;
  auto *in = reinterpret_cast<const uint8_t *>(a.constData());
  auto *out = reinterpret_cast<uint8_t *>(b.data());
  for (qsizetype offset = 0; offset <= m - 8; offset += 8) TeaDecryptBlock(in + offset, out + offset, keyText);
  const qsizetype zero = b.indexOf('\0');
  return zero < 0 ? b : b.left(zero);
}

QString EncryptStoredPassword(const QString &password) {
  return QString::fromLatin1(TeaEncryptHex(platform::toGbk(password), keyTexts().settingsPassword));
}

QString DecryptStoredPassword(const QString &stored) {
  const QString plain = platform::fromGbk(TeaDecryptHex(platform::toGbk(stored), keyTexts().settingsPassword));
  return plain == QLatin1String(kEmptyPasswordMark) ? QString() : plain;
}

bool IsEncipheredPassword(const QString &stored) {
  if (stored.size() < 16) return false;
  const QByteArray plain = TeaDecryptHex(platform::toGbk(stored), keyTexts().settingsPassword);
  // Enciphering again proves the cipher's own zero padding; about one text of
  // sixteen random hex digits in 256 passes that alone, so the deciphered
  // bytes must also be a password someone could type.
  if (TeaEncryptHex(plain, keyTexts().settingsPassword) != stored.toLatin1()) return false;
  const QString text = platform::fromGbk(plain);
  return std::all_of(text.begin(), text.end(),
                     [](QChar c) { return c.isPrint() && c != QChar::ReplacementCharacter; });
}

}  // namespace cipher
