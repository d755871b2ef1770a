#pragma once

#include <QString>

#include <span>

// The statements of the connected-workstation list. Workstations prove they are
// alive only by refreshing their own yhlog rows, so a row counts as connected
// while that refresh is recent. Recency is judged by the database server's
// clock, the one clock every workstation and this server share, with a margin
// for refresh intervals and clocks that drift either way.
namespace stationhub {

struct ModuleCaption {
  int code;                // yhlog.bz
  const char16_t *caption;
};

// The module captions in the order of the list statement; any other code is "宾馆管理".
std::span<const ModuleCaption> moduleCaptions();

QString onlineCondition();
// Every column of the online rows and their module caption bzsm.
QString listStatement();
// The same rows with an empty caption, for the first list when the window is shown.
QString firstListStatement();
// The distinct addresses online.
QString stationsStatement();
// Gives every row whose worktime is no date a fixed past time.
QString repairWorktimeStatement();

}  // namespace stationhub
