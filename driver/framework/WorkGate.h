#pragma once

#include <condition_variable>
#include <mutex>

namespace pyravex {

// Lets pieces of work start only while it is open and counts those in flight. Closing it is for
// good: it returns once every piece that had started has ended. Any thread.
class WorkGate {
 public:
  // Whether the work may start; when it may, Leave must follow when it ends.
  bool Enter();
  void Leave();
  // Refuses every later Enter and waits for the work in flight to leave.
  void CloseAndWait();

 private:
  std::mutex mutex_;
  std::condition_variable idle_;
  int inFlight_ = 0;     // guarded by mutex_
  bool closed_ = false;  // guarded by mutex_
};

}  // namespace pyravex
