#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "host/core/HostCore.h"
#include "host/run/ControlProtocol.h"

namespace host::run {

// Passes the device tree's method 11 of a core that edits a database beside a running host (the
// configuration window, the command line's import) on to that host, which then takes the stored
// tree from the file and hands its drivers the new registry. Without a running host there is
// nobody to tell and nothing is sent.
//
// Sent from a thread of its own: the core's observers must be quick, and the host answers only
// once its main thread has reloaded the tree.
class RunningHostRelay {
 public:
  using Warn = std::function<void(const std::string&)>;

  // `warn` hears of a running host that did not take a stored configuration; it is called on the
  // relay's thread.
  RunningHostRelay(core::HostCore& core, std::filesystem::path database, Warn warn);
  // Sends what is still queued, then stops.
  ~RunningHostRelay();

  RunningHostRelay(const RunningHostRelay&) = delete;
  RunningHostRelay& operator=(const RunningHostRelay&) = delete;

 private:
  void SendQueued();
  void Send(const StoredConfiguration& stored);

  const std::filesystem::path database_;
  const Warn warn_;
  std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<StoredConfiguration> queue_;  // guarded by mutex_
  bool closing_ = false;                   // guarded by mutex_
  std::thread sender_;
  core::ChangeFeed::Subscription subscription_;  // last: ends before the queue goes
};

}  // namespace host::run
