#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/com/Types.h"

namespace pyravex {

// One command for the FireSec integration client: the request body, the node it is about (0 for
// the keep-alive and driver-wide requests) and whether the reply is judged against "ok".
struct TCommand {
  std::string CommandText;
  LONG ObjectId = 0;
  bool ExpectOk = false;

  friend bool operator==(const TCommand&, const TCommand&) = default;
};

// The queue of commands waiting for an instance's worker (`CommandQueue`): appended at the end by
// any thread (host calls, notification threads, the worker itself), read and removed at the front
// by the worker only.
//
// Every operation takes the queue lock, one lock for the whole loaded module shared by every
// instance's queue, and holds it only for the list operation itself: never during an exchange, a
// pause or a call into the host.
class TCommandList {
 public:
  void Append(TCommand command);
  // The front entry, left in place (it stays there while it is sent and retried).
  std::optional<TCommand> Front() const;
  // The front entry, left in place; when the queue is empty, `appendWhenEmpty` (if any) is appended
  // and returned in the same step, so that nothing queued meanwhile can get in front of it (the
  // worker's keep-alive).
  std::optional<TCommand> FrontOrAppend(const std::optional<TCommand>& appendWhenEmpty);
  // Removes the front entry and returns it; nullopt when the queue is empty.
  std::optional<TCommand> RemoveFront();
  // A copy of every entry, front first.
  std::vector<TCommand> Entries() const;
  void Clear();

 private:
  static std::mutex& QueueLock();

  std::deque<TCommand> commands_;  // guarded by QueueLock()
};

}  // namespace pyravex
