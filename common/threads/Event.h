#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace threads {

enum class TWaitResult { Signaled, Timeout };

// An auto-reset event: SetEvent wakes one waiter (or the next one to wait), and a successful wait
// consumes the signal. Thread-safe.
class TEvent {
 public:
  TEvent() = default;
  TEvent(const TEvent&) = delete;
  TEvent& operator=(const TEvent&) = delete;

  void SetEvent();

  // Waits until the event is signalled or `timeout` has passed. Throws std::system_error when
  // the wait itself fails.
  TWaitResult WaitFor(std::chrono::milliseconds timeout);

 private:
  std::mutex lock_;  // guards signaled_
  std::condition_variable changed_;
  bool signaled_ = false;
};

}  // namespace threads
