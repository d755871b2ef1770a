#pragma once

#include <QByteArray>
#include <QString>

// How a program of ours finds its screen. Qt's platform plug-in aborts the
// process when the display it was told to use cannot be reached; these choose
// the plug-ins so that the program can say so instead, and tell whether anyone
// can answer a message box.
namespace platform {

// True when the environment names a display or a platform plug-in.
bool screenMayBeThere();

// For QT_QPA_PLATFORM before the application object exists: the plug-in asked
// for (or the desktop's), then "offscreen", which always starts.
QByteArray platformsToTry();

// True when the platform is one that a person sees, so boxes can be answered.
bool canShowBoxes(const QString &platformName);

// True when the program ended on "offscreen" although it was not asked for:
// the display named in the environment could not be reached.
bool fellBackToOffscreen(const QString &platformName);

}  // namespace platform
