#include "tools/options/namedoptions.h"

#include <algorithm>

namespace tools {

QString readNamedOptions(const QStringList &arguments, const std::vector<NamedOption> &options) {
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString &name = arguments[i];
    const auto option =
        std::find_if(options.begin(), options.end(), [&name](const NamedOption &o) { return o.name == name; });
    if (option == options.end()) return QStringLiteral("unknown option ") + name;
    if (option->flag) {
      option->take(QString());
      continue;
    }
    if (++i == arguments.size()) return name + QStringLiteral(" needs a value");
    const QString expected = option->take(arguments[i]);
    if (!expected.isEmpty()) return QStringLiteral("bad value for %1: '%2' (%3)").arg(name, arguments[i], expected);
  }
  return {};
}

OptionTaker intoText(QString &text) {
  return [&text](const QString &value) {
    text = value;
    return QString();
  };
}

OptionTaker settingTo(bool &flag, bool value) {
  return [&flag, value](const QString &) {
    flag = value;
    return QString();
  };
}

OptionTaker intoWholeNumber(int &number, int least, const QString &expected) {
  return [&number, least, expected](const QString &value) {
    bool ok = false;
    const int read = value.toInt(&ok);
    if (!ok || read < least) return expected;
    number = read;
    return QString();
  };
}

OptionTaker intoWholeNumber(int &number, int least) {
  return intoWholeNumber(number, least, QStringLiteral("a whole number of at least %1").arg(least));
}

}  // namespace tools
