#include "handlererror.h"

#include <exception>

#include "db/core/error.h"
#include "platform/prompter.h"

namespace auditlib {

void runHandler(const std::function<void()> &handler) {
  QString text;
  try {
    handler();
    return;
  } catch (const db::Error &e) {
    text = e.message();
  } catch (const std::exception &e) {
    text = QString::fromUtf8(e.what());
  } catch (...) {
    text = QStringLiteral("unknown error");
  }
  platform::prompter().inform(text, QString(), platform::MessageIcon::Error);
}

}  // namespace auditlib
