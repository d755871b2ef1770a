#pragma once

#include <QString>

// Small helpers of the management server: message boxes under the application
// title, ini reads and writes that never fail loudly, and number tests.
namespace stationhub {

// The application title: caption of every message box and name of the
// single-copy lock.
inline constexpr char16_t kAppTitle[] = u"管理服务器";
QString appTitle();

// Information box (OK) under the application title.
void ShowInfo(const QString &text);
// The standard error box, for errors that reach the main loop.
void ShowErrorBox(const QString &text);
// Question box under the application title, No being the default button.
bool ShowYesNo(const QString &text);

// The server must come up with whatever "Setting.ini" holds, so a missing,
// unreadable or malformed value reads as the default.
QString ReadIniStr(const QString &fileName, const QString &section, const QString &key, const QString &defaultValue);
int ReadIniInt(const QString &fileName, const QString &section, const QString &key, int defaultValue);
// Every error swallowed.
void WriteIniStr(const QString &fileName, const QString &section, const QString &key, const QString &value);

// True when the text is a decimal number (an optional sign, digits, an optional
// fraction and exponent), as both the general and the floating-point
// conversion accept it; hexadecimal texts are no numbers here.
bool IsNumberText(const QString &text);
// The integer of a plain decimal text that fits 32 bits, else the default.
int StrToIntSafe(const QString &text, int defaultValue);

// "major.minor.patch.tweak" of this build.
QString GetExeVersion();

// Removes " or ", " OR ", single quotes and "%", then blanks at both ends.
QString StripSqlWords(const QString &text);
QString CleanSqlText(const QString &text);

// Delphi's Trim: every character up to the blank removed from both ends.
QString DelphiTrim(const QString &text);

// A text as an SQL string literal: in single quotes, quotes inside doubled.
QString QuotedStr(const QString &text);

// "Setting.ini" in the program folder.
QString settingsFile();

}  // namespace stationhub
