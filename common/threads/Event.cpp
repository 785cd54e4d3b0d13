/*
 * Auto-reset event over a mutex-guarded flag; SetEvent wakes one waiter, and the waiter that sees
 * the flag clears it.
 */
#include "common/threads/Event.h"

namespace threads {

void Event::SetEvent() {
  {
    std::lock_guard guard(lock_);
    signaled_ = true;
  }
  changed_.notify_one();
}

WaitResult Event::WaitFor(std::chrono::milliseconds timeout) {
  std::unique_lock guard(lock_);
  if (!changed_.wait_for(guard, timeout, [this] { return signaled_; })) {
    return WaitResult::Timeout;
  }
  signaled_ = false;
  return WaitResult::Signaled;
}

}  // namespace threads
