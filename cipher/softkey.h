#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

// The TEA hexadecimal text in which "Setting.ini" keeps the database password.
// All routines work on the 8-bit (GBK) bytes of a text, keep no state between
// calls, never throw for any input, and may be called from several threads.
namespace cipher {

using Block = std::array<uint8_t, 8>;

QByteArray TeaEncryptHex(const QByteArray &plainText, const QByteArray &keyText);
QByteArray TeaDecryptHex(const QByteArray &hexText, const QByteArray &keyText);
void TeaEncryptBlock(const uint8_t *source, uint8_t *dest, const QByteArray &keyText);
void TeaDecryptBlock(const uint8_t *source, uint8_t *dest, const QByteArray &keyText);

// "%X" of a byte, with a leading "0" when it has one digit.
QByteArray ByteToHex(int value);
// Hexadecimal value; a character that is no hex digit counts as 0 in its place.
int HexToInt(const QByteArray &hexText);

// The stored password of "Setting.ini": enciphered and deciphered with the
// installation's key text. A deciphered "[NA]" stands for an empty password.
QString EncryptStoredPassword(const QString &password);
QString DecryptStoredPassword(const QString &stored);
// True when the stored text is exactly what enciphering some password gives
// and that password is printable text: a plain password of hex digits (a
// generated one) practically never is both.
bool IsEncipheredPassword(const QString &stored);
inline constexpr char kEmptyPasswordMark[] = "[NA]";

}  // namespace cipher
