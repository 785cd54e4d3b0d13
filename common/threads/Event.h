#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace threads {

enum class WaitResult { Signaled, Timeout };

// An auto-reset event: SetEvent wakes one waiter (or the next one to wait), and a successful wait
// consumes the signal. Thread-safe.
class Event {
 public:
  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void SetEvent();

  // Waits until the event is signalled or `timeout` has passed. Throws std::system_error when
  // the wait itself fails.
  WaitResult WaitFor(std::chrono::milliseconds timeout);

 private:
  std::mutex lock_;  // guards signaled_
  std::condition_variable changed_;
  bool signaled_ = false;
};

}  // namespace threads
