#pragma once

// The exit statuses of the two tray programs (nightsvc, stationhub), so that
// a service manager or a script can tell a failure from a regular end. A
// wrong argument exits with platform::cli::kUsageError (2).
namespace platform::exitstatus {

constexpr int kDone = 0;            // a regular end, also on SIGINT, SIGTERM or SIGHUP
constexpr int kNoDisplay = 1;       // no screen to show the window on
constexpr int kNoDatabase = 3;      // the database connection failed
constexpr int kOtherCopyRuns = 4;   // another copy runs: on this machine, or on the same database
constexpr int kRunStateFailed = 5;  // the running copy's parameters could not be written or cleared
// Kept by every program of the system (setuptool too): HOTEL_CIPHER_KEYS names
// a key file that cannot be read.
constexpr int kKeysUnreadable = 6;
constexpr int kNotServing = 7;      // stationhub: the workstation server could not listen on its port

}  // namespace platform::exitstatus
