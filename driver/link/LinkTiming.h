#pragma once

#include <chrono>

namespace pyravex {

// The waits of the link to the FireSec integration client, measured on the link's Clock (the
// server's stop wait excepted, which waits for real threads). The module runs with the defaults;
// tests either keep them on a clock of their own or shorten them on the system's clock.
struct LinkTiming {
  // A worker's pause when its queue is empty (one idle round).
  std::chrono::milliseconds IdleRound{500};
  // A worker's pause after a failed exchange, before it sends the same command again.
  std::chrono::milliseconds RetryPause{500};
  // A worker's pause after each answered command.
  std::chrono::milliseconds AnsweredPause{10};
  // How long stopping a worker waits for it to end by itself before its exchange is aborted, and
  // how long it waits after that.
  std::chrono::milliseconds WorkerStopWait{3000};
  std::chrono::milliseconds WorkerForcedWait{1000};
  // How long stopping the notification server waits for its connection threads, in real time.
  std::chrono::milliseconds ServerStopWait{3000};
};

}  // namespace pyravex
