#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "cipher/keytexts.h"
#include "cipher/softkey.h"
#include "platform/gbk.h"
#include "platform/inifile.h"

using namespace cipher;

namespace {

const QByteArray kFixedKey = "41526$marlowes_^&*%!?";

TEST(Tea, KnownAnswerWithZeroKey) {
  const uint8_t plain[8] = {};
  uint8_t out[8];
  TeaEncryptBlock(plain, out, QByteArray());
  // Words 0x41ea3a0a and 0x94baa940, little-endian.
  const uint8_t expected[8] = {0x0a, 0x3a, 0xea, 0x41, 0x40, 0xa9, 0xba, 0x94};
  EXPECT_EQ(QByteArray(reinterpret_cast<char *>(out), 8), QByteArray(reinterpret_cast<const char *>(expected), 8));
  uint8_t back[8];
  TeaDecryptBlock(out, back, QByteArray());
  EXPECT_EQ(QByteArray(reinterpret_cast<char *>(back), 8), QByteArray(8, '\0'));
}

TEST(Tea, HexTextLengthsAndPlainTail) {
  struct Case {
    QByteArray password;
    int digits;
  } const cases[] = {{"", 16}, {"1234567", 16}, {"12345678", 18}, {"abcdefghij", 22},
                     {"abcdefghijklmno", 32}, {"abcdefghijklmnop", 34}};
  for (const Case &c : cases) {
    const QByteArray hex = TeaEncryptHex(c.password, kFixedKey);
    EXPECT_EQ(hex.size(), c.digits) << c.password.constData();
    EXPECT_EQ(hex, hex.toUpper());
    EXPECT_EQ(TeaDecryptHex(hex, kFixedKey), c.password) << c.password.constData();
  }
  EXPECT_TRUE(TeaEncryptHex("12345678", kFixedKey).endsWith("00"));
  // Characters 9 and 10 and the closing zero stand in plain hex.
  EXPECT_EQ(TeaEncryptHex("abcdefghij", kFixedKey).right(6), "696A00");
}

TEST(Tea, DecipheringAcceptsLowerCaseAndOddLengths) {
  const QByteArray hex = TeaEncryptHex("secret", kFixedKey);
  EXPECT_EQ(TeaDecryptHex(hex.toLower(), kFixedKey), "secret");
  EXPECT_EQ(TeaDecryptHex(hex + "7", kFixedKey), "secret");
  // Shorter than one block: copied unenciphered up to the first zero byte.
  EXPECT_EQ(TeaDecryptHex("41424300", kFixedKey), "ABC");
  EXPECT_EQ(TeaDecryptHex("", kFixedKey), "");
  EXPECT_EQ(TeaDecryptHex("zz", kFixedKey), "");
}

TEST(Tea, KeyDerivation) {
  uint8_t plain[8] = {1, 2, 3, 4, 5, 6, 7, 8}, a[8], b[8];
  auto same = [&](const QByteArray &k1, const QByteArray &k2) {
    TeaEncryptBlock(plain, a, k1);
    TeaEncryptBlock(plain, b, k2);
    return std::equal(a, a + 8, b);
  };
  EXPECT_TRUE(same("abcdef0123", "ABCDEF0123"));
  EXPECT_TRUE(same(kFixedKey, kFixedKey.left(20)));
  EXPECT_FALSE(same(kFixedKey, kFixedKey.left(12)));
  // Non-hex characters count as the digit 0 in their place.
  EXPECT_TRUE(same("G1", "01"));
  EXPECT_TRUE(same("", "0000000000000000"));
}

TEST(Tea, ChinesePasswordIsCipheredAsGbk) {
  const QString password = QStringLiteral("酒店管理");
  const QByteArray hex = TeaEncryptHex(platform::toGbk(password), kFixedKey);
  EXPECT_EQ(hex.size(), 18);  // 8 GBK bytes and the closing zero
  EXPECT_EQ(platform::fromGbk(TeaDecryptHex(hex, kFixedKey)), password);
}

TEST(StoredPassword, RoundTripsAndMapsTheEmptyMark) {
  for (const QString &password : {QString(), QStringLiteral("sa"), QStringLiteral("12345678"),
                                  QStringLiteral("p@ss'word;="), QStringLiteral("前台密码123")}) {
    EXPECT_EQ(DecryptStoredPassword(EncryptStoredPassword(password)), password);
  }
  EXPECT_EQ(DecryptStoredPassword(EncryptStoredPassword(QStringLiteral("[NA]"))), QString());
  EXPECT_EQ(EncryptStoredPassword(QString()).size(), 16);
}

// A generated password of hex digits may be exactly the cipher's form of
// some bytes; it is taken for enciphered only when those bytes are a password.
TEST(StoredPassword, EncipheredOnlyWhenItDeciphersToAPassword) {
  const QString controlBytes =
      QString::fromLatin1(TeaEncryptHex(QByteArray("\x01\x02\x03\x04\x05\x06\x07"), keyTexts().settingsPassword));
  const QString longControlBytes =
      QString::fromLatin1(TeaEncryptHex(QByteArray("abcdefg\x1b\x7f", 9), keyTexts().settingsPassword));
  const struct {
    QString stored;
    bool enciphered;
  } cases[] = {
      {EncryptStoredPassword(QStringLiteral("s3cret")), true},
      {EncryptStoredPassword(QStringLiteral("前台密码 1")), true},
      {EncryptStoredPassword(QStringLiteral("a much longer password")), true},
      {EncryptStoredPassword(QStringLiteral("[NA]")), true},
      {controlBytes, false},
      {longControlBytes, false},
      {controlBytes.toLower(), false},
      {QStringLiteral("0123456789ABCDEF"), false},
      {QStringLiteral("s3cret"), false},
  };
  for (const auto &c : cases) EXPECT_EQ(IsEncipheredPassword(c.stored), c.enciphered) << c.stored.toStdString();
  ASSERT_EQ(controlBytes.size(), 16);
  EXPECT_EQ(TeaEncryptHex(TeaDecryptHex(controlBytes.toLatin1(), keyTexts().settingsPassword), keyTexts().settingsPassword),
            controlBytes.toLatin1())
      << "the text passes the cipher's own round trip";
}

TEST(HexHelpers, TableOfCases) {
  struct Case {
    QByteArray text;
    int value;
  } const cases[] = {{"", 0}, {"0", 0}, {"FF", 255}, {"ff", 255}, {"G1", 1}, {"1G", 16}, {"7fffffff", 0x7fffffff},
                     {"$$", 0}, {"A0", 160}};
  for (const Case &c : cases) EXPECT_EQ(HexToInt(c.text), c.value) << c.text.constData();
  EXPECT_EQ(ByteToHex(0), "00");
  EXPECT_EQ(ByteToHex(10), "0A");
  EXPECT_EQ(ByteToHex(255), "FF");
}

TEST(KeyTexts, DefaultsAreTheWindowsKeysAndCanBeReplaced) {
  const KeyTexts defaults = defaultKeyTexts();
  EXPECT_EQ(defaults.settingsPassword, kFixedKey);
  EXPECT_EQ(defaults.stationToken, "}31RTV[mqdupe-wilk&,?+$^");
  EXPECT_EQ(defaults.codedTable, "kalt#53_mop+$::::~~908172");
  EXPECT_EQ(defaults.accessPassword, "dusk517");

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("cipher.ini"));
  EXPECT_EQ(loadKeyTexts(path).settingsPassword, kFixedKey);
  platform::IniFile ini(path);
  ini.writeString(QStringLiteral("Keys"), QStringLiteral("SettingsPassword"), QStringLiteral("0123456789abcdef"));
  ini.writeString(QStringLiteral("CodedTexts"), QStringLiteral("6"), QStringLiteral("00ff"));
  const KeyTexts loaded = loadKeyTexts(path);
  EXPECT_EQ(loaded.settingsPassword, "0123456789abcdef");
  EXPECT_EQ(loaded.stationToken, defaults.stationToken);
  EXPECT_EQ(loaded.codedTexts[6], "00ff");
  EXPECT_EQ(loaded.codedTexts[5], defaults.codedTexts[5]);
}

}  // namespace
