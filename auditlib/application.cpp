#include "application.h"

#include <QApplication>
#include <QThread>

#include "auditcore/report/messageloop.h"
#include "auditcore/ui/connfrm.h"
#include "auditlib/lasterror.h"
#include "platform/prompter.h"
#include "platform/ui/cjkfont.h"
#include "platform/ui/qtprompter.h"
#include "platform/ui/qttranslations.h"
#include "platform/ui/screen.h"

namespace auditlib {
namespace {

// Where no one sees the boxes, they go to standard error; a box that tells the
// failure the host is about to read from AuditLibLastError would only repeat it.
class HostlessPrompter final : public platform::Prompter {
 public:
  void inform(const QString &text, const QString &caption, platform::MessageIcon icon) override {
    if (text.toStdString() != lastErrorText()) stderrBoxes_.inform(text, caption, icon);
  }
  bool askYesNo(const QString &text, const QString &caption, bool defaultYes) override {
    return stderrBoxes_.askYesNo(text, caption, defaultYes);
  }

 private:
  platform::StderrPrompter stderrBoxes_;
};

}  // namespace

bool canShowWindows() {
  return qobject_cast<QApplication *>(QCoreApplication::instance()) &&
         QThread::currentThread() == QCoreApplication::instance()->thread();
}

void ensureApplication() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  if (!QCoreApplication::instance()) {
    if (!platform::screenMayBeThere()) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "auditlib";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives as long as the process
  }
  const bool onScreen = qobject_cast<QApplication *>(QCoreApplication::instance()) &&
                        platform::canShowBoxes(QGuiApplication::platformName());
  if (onScreen) {
    static platform::QtPrompter screenPrompter;
    static platform::PrompterOverride useScreen(screenPrompter);
  } else if (dynamic_cast<platform::StderrPrompter *>(&platform::prompter())) {
    static HostlessPrompter hostless;
    static platform::PrompterOverride useStandardError(hostless);
  }
  if (qobject_cast<QApplication *>(QCoreApplication::instance())) auditcore::installReconnectWindow();
  platform::InstallCjkFonts();
  platform::InstallQtTranslations();
  // Long rebuilds let the host's windows repaint every 50 ms: often enough
  // for a person to see them alive, seldom enough that the audit spends its
  // time on its work, not on serving the windows or pausing for them. Input
  // waits: a click must not start another call of the library in the middle
  // of a night audit.
  auditcore::setMessageLoopYield(auditcore::pacedYield(
      [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }, std::chrono::milliseconds(50)));
}

}  // namespace auditlib
