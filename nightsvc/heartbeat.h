#pragma once

#include <memory>

#include "db/core/connection.h"

namespace nightsvc {

// Keeps ServerRunTime fresh on a connection of its own, so that the stamp
// never becomes part of a night audit's transaction: a rolled-back day must
// not take the stamp back with it and let a second copy start elsewhere.
class Heartbeat {
 public:
  // `audit` is the connection the night audit runs on.
  explicit Heartbeat(const db::Connection &audit);
  ~Heartbeat();
  Heartbeat(const Heartbeat &) = delete;
  Heartbeat &operator=(const Heartbeat &) = delete;

  // Writes the database time. Returns false without writing while the
  // embedded engine's single writer lock belongs to a running audit: the
  // write could only wait for that audit, on the thread that runs it.
  // Database errors raise; a lost connection is reopened at the next beat.
  bool beat();

 private:
  const db::Connection &audit_;
  std::unique_ptr<db::Connection> own_;
};

}  // namespace nightsvc
