#pragma once

#include <mutex>
#include <ostream>
#include <string_view>

namespace peer {

// The simulator's short activity log: one time-stamped line per thing it does (a command answered,
// a document pushed, a fault switched). Shared by the HTTP threads, the player and the push
// sender; `mutex_` keeps their lines whole. A log without a stream writes nothing, which is what
// tests use.
class PeerLog {
 public:
  PeerLog() = default;
  explicit PeerLog(std::ostream& out) : out_(&out) {}

  // Writes "firesec-sim HH:MM:SS.mmm <line>" and flushes. Never throws.
  void Write(std::string_view line);

 private:
  std::mutex mutex_;
  std::ostream* out_ = nullptr;  // guarded by mutex_; not owned
};

}  // namespace peer
