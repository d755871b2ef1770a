#pragma once

// Lets GoogleTest print Qt's texts as text in failure messages instead of as
// bytes. Every test program includes it first (see tests/CMakeLists.txt).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }

inline void PrintTo(const QByteArray &bytes, std::ostream *out) { *out << '"' << bytes.toStdString() << '"'; }

inline void PrintTo(const QStringList &texts, std::ostream *out) {
  *out << '{';
  for (qsizetype i = 0; i < texts.size(); ++i) {
    if (i) *out << ", ";
    PrintTo(texts[i], out);
  }
  *out << '}';
}
