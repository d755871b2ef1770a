#include "cjkfont.h"

#include <QFont>
#include <QGuiApplication>

namespace platform {

QString cjkFontFamily() { return QStringLiteral("WenQuanYi Zen Hei"); }

void InstallCjkFonts() {
  const QString family = cjkFontFamily();
  for (const char *windowsName : {"宋体", "SimSun", "新宋体", "NSimSun", "MS Sans Serif", "Tahoma"}) {
    QFont::insertSubstitution(QString::fromUtf8(windowsName), family);
  }
  if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) return;
  QFont font = QGuiApplication::font();
  if (!font.families().contains(family)) {
    font.setFamilies({font.family(), family});
    QGuiApplication::setFont(font);
  }
}

}  // namespace platform
