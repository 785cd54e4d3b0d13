#include "common/com/MainThread.h"

#include <mutex>
#include <thread>

namespace com {

namespace {

// Guards `mainThread` and `dispatcher`. Never destroyed: threads may ask during process exit.
struct MainThreadState {
  std::mutex mutex;
  std::thread::id mainThread;
  MainThreadDispatcher dispatcher;
};

MainThreadState& State() {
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
  if (state.mainThread == std::thread::id())
    state.mainThread = std::this_thread::get_id();
  return state.mainThread == std::this_thread::get_id();
}

void SetMainThreadDispatcher(MainThreadDispatcher dispatcher) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.dispatcher = std::move(dispatcher);
}

bool RunOnMainThread(const std::function<void()>& job) {
  if (IsMainThread()) {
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
