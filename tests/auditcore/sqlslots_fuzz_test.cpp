// Random templates with slots in code, in literals, in quoted names and in
// comments, filled with hostile values; the engine's tokenizer must read each
// filled statement as the template's own tokens with every value where its
// slot stood: one literal for a text, the number itself for a number, inside
// its literal or name unchanged, and nothing at all inside a comment.

#include <gtest/gtest.h>

#include <random>

#include "auditcore/sqlslots.h"
#include "db/translate/dialect.h"
#include "db/translate/tokenizer.h"

using auditcore::FillSqlSlots;
using auditcore::SqlSlot;
using auditcore::SqlValue;
using db::translate::TokenKind;

namespace {

struct Expected {
  TokenKind kind;
  QString text;
  bool operator==(const Expected &) const = default;
};

struct SlotValue {
  SqlValue value;
  QString raw;
  std::vector<Expected> inCode;  // the tokens it becomes between code
};

class Generator {
 public:
  explicit Generator(unsigned seed) : random_(seed) {}

  // Three slots with values of every kind.
  std::vector<SlotValue> values() {
    std::vector<SlotValue> out;
    for (int i = 0; i < 3; ++i) out.push_back(value());
    return out;
  }

  // A template of random pieces and the tokens it must give once filled.
  QString build(const std::vector<SlotValue> &values, std::vector<Expected> &expected) {
    QString sql;
    const int pieces = pick(1, 12);
    bool lastWasSlot = false;
    for (int p = 0; p < pieces; ++p) {
      const int kind = pick(0, 9);
      // Pieces of the template are parted by blanks; a slot may be glued to
      // whatever stands beside it.
      const bool slot = kind <= 2;
      if (!sql.isEmpty() && !slot && !lastWasSlot) sql += pick(0, 1) ? QStringLiteral(" ") : QStringLiteral("\n");
      if (!sql.isEmpty() && (slot || lastWasSlot) && pick(0, 1)) sql += QLatin1Char(' ');
      lastWasSlot = slot;
      if (slot) {
        const int n = pick(0, 2);
        sql += slotName(n);
        expected.insert(expected.end(), values[n].inCode.begin(), values[n].inCode.end());
        continue;
      }
      switch (kind) {
        case 3:
          sql += token(TokenKind::Word, {"select", "a", "t1", "x_2", "张三", "e"}, expected);
          break;
        case 4:
          sql += token(TokenKind::Number, {"12", "0", "3.5", "7e2"}, expected);
          break;
        case 5:
          sql += token(TokenKind::Symbol, {",", "=", "(", ")", "+", "<>", ";"}, expected);
          break;
        case 6: {
          QString value;
          sql += QLatin1Char('\'') + quotedContent(values, QLatin1Char('\''), value) + QLatin1Char('\'');
          expected.push_back({TokenKind::String, value});
          break;
        }
        case 7: {
          QString value;
          sql += QLatin1Char('[') + quotedContent(values, QLatin1Char(']'), value) + QLatin1Char(']');
          expected.push_back({TokenKind::QuotedName, value});
          break;
        }
        case 8:
          sql += QStringLiteral("--") + commentText(false) + QLatin1Char('\n');
          lastWasSlot = true;  // what follows the line's end may stand right after it
          break;
        default:
          sql += blockComment(0);
      }
    }
    return sql;
  }

  static QString slotName(int n) { return QStringLiteral("{%1}").arg(n + 1); }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  QString pickOf(std::initializer_list<const char *> options) {
    return QString::fromUtf8(*(options.begin() + pick(0, static_cast<int>(options.size()) - 1)));
  }

  QString token(TokenKind kind, std::initializer_list<const char *> options, std::vector<Expected> &expected) {
    const QString text = pickOf(options);
    expected.push_back({kind, text});
    return text;
  }

  SlotValue value() {
    switch (pick(0, 3)) {
      case 0: {
        const QString number = QString::number(pick(0, 99999));
        return {SqlValue::number(number), number, {{TokenKind::Number, number}}};
      }
      case 1: {
        const QString digits = QString::number(pick(1, 999));
        const QString number = QStringLiteral("-") + digits + QStringLiteral(".") + QString::number(pick(0, 9));
        return {SqlValue::number(number),
                number,
                {{TokenKind::Symbol, QStringLiteral("(")},
                 {TokenKind::Symbol, QStringLiteral("-")},
                 {TokenKind::Number, number.mid(1)},
                 {TokenKind::Symbol, QStringLiteral(")")}}};
      }
      case 2: {
        // Offered as a number, but more than a number: it goes in as text.
        const QString text =
            QString::number(pick(0, 99)) + pickOf({"\n", " ", "'", " or 1=1", "a", "--", "/*"}) + hostileText();
        return {SqlValue::number(text), text, {{TokenKind::String, text}}};
      }
      default: {
        const QString text = hostileText();
        return {SqlValue::text(text), text, {{TokenKind::String, text}}};
      }
    }
  }

  QString hostileText() {
    static const char *const parts[] = {"'",   "''",  "\"",     "[",  "]",  "]]", "--", "/*", "*/",
                                        "{1}", "{2}", "{3}",    ";",  "\n", " ",  "a",  "0",  "5",
                                        "N'",  "e",   "select", "张", "|",  "%",  "\\", ")"};
    QString text;
    const int count = pick(0, 6);
    for (int i = 0; i < count; ++i) text += QString::fromUtf8(parts[pick(0, static_cast<int>(std::size(parts)) - 1)]);
    return text;
  }

  // Text of a literal or quoted name ended by `closing`, slots included, and
  // the value the tokenizer must read from it.
  QString quotedContent(const std::vector<SlotValue> &values, QChar closing, QString &value) {
    QString content;
    const int count = pick(0, 5);
    for (int i = 0; i < count; ++i) {
      const int kind = pick(0, 5);
      if (kind == 0) {
        const int n = pick(0, 2);
        content += slotName(n);
        value += values[n].raw;
      } else if (kind == 1) {
        content += QString(2, closing);
        value += closing;
      } else {
        const QString text = pickOf({"a b", "/*", "*/", "--", "\"", "[", "张三", "\n"});
        content += text;
        value += text;
      }
    }
    return content;
  }

  QString commentText(bool block) {
    QString text;
    const int count = pick(0, 5);
    for (int i = 0; i < count; ++i) {
      const QString part = pickOf({"a", " ", "'", "\"", "[", "]", "{1}", "{2}", "--", "x*y", "a/b"});
      text += part;
    }
    if (!block && pick(0, 2) == 0) text += QStringLiteral("/* '");
    return text;
  }

  QString blockComment(int depth) {
    QString text = QStringLiteral("/*") + commentText(true);
    if (depth < 2 && pick(0, 1)) text += blockComment(depth + 1) + commentText(true);
    return text + QStringLiteral("*/");
  }

  std::mt19937 random_;
};

std::vector<Expected> tokensOf(const QString &sql) {
  std::vector<Expected> tokens;
  for (const auto &token :
       db::translate::tokenize(sql.toStdString(), db::translate::dialectInfo(db::translate::Dialect::TSql))) {
    if (token.kind == TokenKind::End) break;
    tokens.push_back({token.kind, QString::fromStdString(token.text)});
  }
  return tokens;
}

QString shown(const std::vector<Expected> &tokens) {
  QStringList out;
  for (const Expected &t : tokens) out << QStringLiteral("%1:%2").arg(static_cast<int>(t.kind)).arg(t.text);
  return out.join(QStringLiteral(" | "));
}

TEST(FillSqlSlotsFuzz, EveryFilledTemplateReadsAsItsTokensWithTheValuesInPlace) {
  constexpr int kTemplates = 20000;
  Generator generator(20261213);
  int failures = 0;
  for (int i = 0; i < kTemplates && failures < 5; ++i) {
    const std::vector<SlotValue> values = generator.values();
    std::vector<Expected> expected;
    const QString sqlTemplate = generator.build(values, expected);
    std::vector<SqlSlot> fills;
    for (int n = 0; n < 3; ++n) fills.push_back({Generator::slotName(n), values[static_cast<size_t>(n)].value});
    const QString sql = FillSqlSlots(sqlTemplate, fills);
    std::vector<Expected> read;
    try {
      read = tokensOf(sql);
    } catch (const std::exception &error) {
      ADD_FAILURE() << "template: " << sqlTemplate.toStdString() << "\nfilled: " << sql.toStdString()
                    << "\nunreadable: " << error.what();
      ++failures;
      continue;
    }
    if (read != expected) {
      ADD_FAILURE() << "template: " << sqlTemplate.toStdString() << "\nfilled: " << sql.toStdString()
                    << "\nexpected: " << shown(expected).toStdString() << "\nread:     " << shown(read).toStdString();
      ++failures;
    }
  }
}

}  // namespace
