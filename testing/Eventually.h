#pragma once

#include <chrono>
#include <thread>

namespace pyravex::testkit {

// Polls `condition` until it holds or `limit` has passed; whether it held. For what arrives on
// another thread or from another process: a test waits exactly as long as it has to.
template <class Condition>
bool Eventually(Condition&& condition,
                std::chrono::milliseconds limit = std::chrono::milliseconds(5000),
                std::chrono::milliseconds every = std::chrono::milliseconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (condition())
      return true;
    if (std::chrono::steady_clock::now() >= deadline)
      return false;
    std::this_thread::sleep_for(every);
  }
}

}  // namespace pyravex::testkit
