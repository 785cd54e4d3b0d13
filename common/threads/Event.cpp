#include "common/threads/Event.h"

namespace threads {

void TEvent::SetEvent() {
  {
    std::lock_guard guard(lock_);
    signaled_ = true;
  }
  changed_.notify_one();
}

TWaitResult TEvent::WaitFor(std::chrono::milliseconds timeout) {
  std::unique_lock guard(lock_);
  if (!changed_.wait_for(guard, timeout, [this] { return signaled_; })) {
    return TWaitResult::Timeout;
  }
  signaled_ = false;
  return TWaitResult::Signaled;
}

}  // namespace threads
