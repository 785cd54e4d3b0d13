/*
 * Counts work under a single mutex. Leave wakes the waiter, which then checks the count again
 * under the lock.
 */
#include "driver/framework/WorkGate.h"

namespace pyravex {

bool WorkGate::Enter() {
  std::lock_guard lock(mutex_);
  if (closed_)
    return false;
  ++inFlight_;
  return true;
}

void WorkGate::Leave() {
  {
    std::lock_guard lock(mutex_);
    --inFlight_;
  }
  idle_.notify_all();
}

void WorkGate::CloseAndWait() {
  std::unique_lock lock(mutex_);
  closed_ = true;
  idle_.wait(lock, [this] { return inFlight_ == 0; });
}

}  // namespace pyravex
