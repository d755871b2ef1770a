#pragma once

#include <QApplication>

#include <memory>

namespace tools {

// A benchmark's widget application: on the offscreen platform unless
// QT_QPA_PLATFORM names another, so that it runs where there is no display,
// and with the fonts that show the windows' Chinese texts.
std::unique_ptr<QApplication> startBenchApplication(int &argc, char **argv);

}  // namespace tools
