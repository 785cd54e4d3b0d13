/*
 * Keeps the process-wide main-thread waiter behind a mutex. Serving copies the waiter out under
 * the lock and calls it unlocked, so a long wait never blocks SetMainThreadWaiter.
 */
#include "common/threads/MainThreadWait.h"

#include <mutex>

namespace threads {
namespace {

// Never destroyed: threads may wait during process exit.
struct WaiterState {
  std::mutex lock;  // guards waiter
  MainThreadWaiter waiter;
};

WaiterState& State() {
  static auto* state = new WaiterState;
  return *state;
}

}  // namespace

void SetMainThreadWaiter(MainThreadWaiter waiter) {
  WaiterState& state = State();
  std::lock_guard guard(state.lock);
  state.waiter = std::move(waiter);
}

bool ServeMainThreadUntil(const std::function<bool()>& finished) {
  MainThreadWaiter waiter;
  {
    WaiterState& state = State();
    std::lock_guard guard(state.lock);
    waiter = state.waiter;
  }
  if (!waiter)
    return false;
  waiter(finished);
  return true;
}

}  // namespace threads
