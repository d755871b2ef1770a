// The night-audit service: audits each business day by itself once it is due
// and the front desk has released it.
#include <QApplication>
#include <QCommandLineParser>
#include <QDate>

#include <cstdio>

#include "nightsvc/ui/startup.h"
#include "platform/prompter.h"
#include "platform/ui/qtprompter.h"

namespace {

bool onScreen() {
  const QString platformName = QGuiApplication::platformName();
  return platformName != QLatin1String("offscreen") && platformName != QLatin1String("minimal");
}

}  // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("nightsvc"));
  // The window lives on in the notification area; only its closing question ends the program.
  QApplication::setQuitOnLastWindowClosed(false);

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Night-audit service"));
  parser.addHelpOption();
  const QCommandLineOption access(QStringLiteral("access"), QStringLiteral("Use the Access database \"daduzor\"."));
  const QCommandLineOption until(QStringLiteral("until-audited"),
                                 QStringLiteral("End by itself once business day DAY (yyyy-MM-dd) is audited; print the log."),
                                 QStringLiteral("DAY"));
  parser.addOption(access);
  parser.addOption(until);
  parser.process(app);  // other arguments (the autostart entry's "aa") are ignored

  nightsvc::ServiceOptions options;
  options.dbKind = parser.isSet(access) ? 0 : 1;
  options.window.startWithSystem.arguments = {QStringLiteral("aa")};
  if (parser.isSet(access)) options.window.startWithSystem.arguments << QStringLiteral("--access");
  if (parser.isSet(until)) {
    const QString day = parser.value(until);
    if (!QDate::fromString(day, QStringLiteral("yyyy-MM-dd")).isValid()) {
      std::fprintf(stderr, "nightsvc: --until-audited needs a day yyyy-MM-dd, not \"%s\"\n", day.toLocal8Bit().constData());
      return 2;
    }
    options.window.untilAuditedDay = day;
    options.window.printLog = true;
  }

  platform::QtPrompter screenPrompter;
  platform::StderrPrompter quietPrompter;
  platform::PrompterOverride use(onScreen() ? static_cast<platform::Prompter &>(screenPrompter) : quietPrompter);
  return nightsvc::startNightService(std::move(options));
}
