#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Command lines made of named options alone: "--name VALUE", or a flag
// "--name" standing by itself, in any order, a later one overriding an
// earlier one.
namespace tools {

// Takes an option's value (empty for a flag) into the tool's options; answers
// what the value should have been when it is wrong, and nothing otherwise.
using OptionTaker = std::function<QString(const QString &value)>;

struct NamedOption {
  QString name;  // with its dashes: "--rooms"
  OptionTaker take;
  bool flag = false;
};

// What a tool's parse function gives back: its options, or why the command
// line is wrong.
template <typename Options>
struct ParsedOptions {
  Options options;
  QString error;  // empty when the command line is right
};

// Hands every option of `arguments` to its taker, in the order given. The
// first wrong argument ends the reading, and what is wrong with it is
// returned: an unknown option, a missing value, or a value its taker refused.
QString readNamedOptions(const QStringList &arguments, const std::vector<NamedOption> &options);

OptionTaker intoText(QString &text);
OptionTaker settingTo(bool &flag, bool value);
// A whole number of at least `least`; `expected` describes one to the user,
// "a whole number of at least <least>" unless given.
OptionTaker intoWholeNumber(int &number, int least, const QString &expected);
OptionTaker intoWholeNumber(int &number, int least);

}  // namespace tools
