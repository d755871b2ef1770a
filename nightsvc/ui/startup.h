#pragma once

#include <QString>

#include <functional>

#include "nightsvc/ui/mainfrm.h"

namespace nightsvc {

struct ServiceOptions {
  int dbKind = 1;      // 0 Access through "daduzor", other SQL Server
  QString lockFolder;  // empty: the runtime folder
  ServiceWindowOptions window;
  // Runs the main window until the program ends; by default shows it and runs
  // the message loop.
  std::function<int(TfrmMain &)> run;
};

// The program start once the application object exists: one copy per
// machine (refused before the database is touched), the data module, the
// main window with its connection and copy test, and the message loop.
// Returns the exit code.
int startNightService(ServiceOptions options);

}  // namespace nightsvc
