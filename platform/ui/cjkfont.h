#pragma once

#include <QString>

namespace platform {

// The Chinese font that scripts/setup installs (fonts-wqy-zenhei).
QString cjkFontFamily();

// Maps the Windows font names the windows and printouts ask for (宋体, MS Sans
// Serif, ...) to the installed Chinese font and puts it behind the default
// font, so no Chinese text draws as boxes whatever fonts the machine has.
// Call once the application object exists.
void InstallCjkFonts();

}  // namespace platform
