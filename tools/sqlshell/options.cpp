#include "options.h"

namespace tools {
namespace {

// Options that take a value, one letter or long.
bool takesValue(const QString &option) {
  static const QStringList options = {QStringLiteral("-U"), QStringLiteral("-P"), QStringLiteral("-Q"),
                                      QStringLiteral("-i"), QStringLiteral("-e"), QStringLiteral("--null")};
  return options.contains(option);
}

// Applies an option without a value; false when there is no such option.
bool applyFlag(const QString &option, ShellOptions &o) {
  if (option == QLatin1String("--jet")) {
    o.dialect = db::Dialect::Jet;
  } else if (option == QLatin1String("--create")) {
    o.create = true;
  } else if (option == QLatin1String("--tabs")) {
    o.form.kind = OutputForm::Kind::Tabs;
  } else if (option == QLatin1String("--csv")) {
    o.form.kind = OutputForm::Kind::Csv;
  } else if (option == QLatin1String("--no-header")) {
    o.form.header = false;
  } else if (option == QLatin1String("-b")) {
    o.stopAtError = true;
  } else if (option == QLatin1String("-v") || option == QLatin1String("--verbose")) {
    o.verbose = true;
  } else {
    return false;
  }
  return true;
}

void applyValue(const QString &option, const QString &value, ShellOptions &o, int &inlineCount) {
  if (option == QLatin1String("-U")) {
    o.user = value;
  } else if (option == QLatin1String("-P")) {
    o.password = value;
  } else if (option == QLatin1String("--null")) {
    o.form.null = value;
  } else if (option == QLatin1String("-i")) {
    o.sources.append({ShellSource::Kind::Script, value, QString()});
  } else if (option == QLatin1String("-Q")) {
    o.sources.append({ShellSource::Kind::Inline, option, value});
  } else {
    o.sources.append({ShellSource::Kind::Inline, QStringLiteral("-e #%1").arg(++inlineCount), value});
  }
}

// A script named after FOLDER and DATABASE; "-" is standard input.
ShellSource script(const QString &name) {
  if (name == QLatin1String("-")) return {ShellSource::Kind::StandardInput, QStringLiteral("<stdin>"), QString()};
  return {ShellSource::Kind::Script, name, QString()};
}

}  // namespace

ParsedShellOptions parseShellOptions(const QStringList &arguments) {
  ParsedShellOptions parsed;
  ShellOptions &o = parsed.options;
  int positional = 0;
  int inlineCount = 0;
  for (qsizetype i = 0; i < arguments.size() && parsed.error.isEmpty(); ++i) {
    const QString &arg = arguments[i];
    const bool joined = arg.size() > 2 && !arg.startsWith(QLatin1String("--")) && takesValue(arg.left(2));
    if (arg == QLatin1String("-") || !arg.startsWith(QLatin1Char('-'))) {
      if (positional == 0) {
        o.folder = arg.startsWith(QLatin1String("sqlite:")) ? arg.mid(QStringLiteral("sqlite:").size()) : arg;
      } else if (positional == 1) {
        o.database = arg;
      } else {
        o.sources.append(script(arg));
      }
      ++positional;
    } else if (takesValue(arg)) {
      if (++i < arguments.size()) {
        applyValue(arg, arguments[i], o, inlineCount);
      } else {
        parsed.error = arg + QStringLiteral(" needs a value");
      }
    } else if (joined) {
      applyValue(arg.left(2), arg.mid(2), o, inlineCount);
    } else if (!applyFlag(arg, o)) {
      parsed.error = QStringLiteral("unknown option ") + arg;
    }
  }
  if (parsed.error.isEmpty() && positional < 2) parsed.error = QStringLiteral("FOLDER and DATABASE are needed");
  if (o.sources.isEmpty()) o.sources.append(script(QStringLiteral("-")));
  return parsed;
}

}  // namespace tools
