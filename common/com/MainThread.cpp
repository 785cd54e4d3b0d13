/*
 * Keeps one process-wide record behind one mutex: the main thread's id and the dispatcher and
 * waiter that the host installs. Callers check the thread first, then copy the installed function
 * under the lock and call it after the lock is released.
 */
#include "common/com/MainThread.h"

#include <mutex>
#include <thread>

namespace com {

namespace {

// Guards `mainThread`, `dispatcher` and `waiter`. Never destroyed: threads may ask during
// process exit.
struct MainThreadState {
  std::mutex mutex;
  std::thread::id mainThread;
  MainThreadDispatcher dispatcher;
  MainThreadWaiter waiter;
};

MainThreadState& State() {
  // Allocated on the heap and never deleted, so the record outlives static destruction during
  // exit.
  static auto* state = new MainThreadState;
  return *state;
}

}  // namespace

void MarkMainThread() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.mainThread = std::this_thread::get_id();
}

bool IsMainThread() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  // A default-constructed id means no thread has been marked yet, so the first thread that asks is
  // adopted as main.
  if (state.mainThread == std::thread::id())
    state.mainThread = std::this_thread::get_id();
  return state.mainThread == std::this_thread::get_id();
}

void SetMainThreadDispatcher(MainThreadDispatcher dispatcher) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.dispatcher = std::move(dispatcher);
}

void SetMainThreadWaiter(MainThreadWaiter waiter) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.waiter = std::move(waiter);
}

bool ServeMainThreadUntil(const std::function<bool()>& finished) {
  MainThreadWaiter waiter;
  {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // The waiter is copied and called outside the lock, so the mutex is not held while jobs run,
    // and a job can call these functions without deadlocking on the non-recursive mutex.
    waiter = state.waiter;
  }
  if (!waiter)
    return false;
  waiter(finished);
  return true;
}

bool RunOnMainThread(const std::function<void()>& job) {
  if (IsMainThread()) {
    // The job runs directly here, because handing it to the dispatcher would make the main thread
    // wait on itself.
    job();
    return true;
  }
  MainThreadDispatcher dispatcher;
  {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    dispatcher = state.dispatcher;
  }
  if (!dispatcher)
    return false;
  dispatcher(job);
  return true;
}

}  // namespace com
