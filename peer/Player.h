#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "peer/ModelChanges.h"
#include "peer/PeerLog.h"
#include "peer/PeerModel.h"
#include "peer/StepSource.h"

namespace peer {

// Plays steps on the model at their times and publishes what each changes. A step that the model
// refuses is logged and skipped (scenarios are checked before they are played, so this does not
// happen with them).
//
// Threads: one playing thread owned by this object, from Start to Stop; the source is used there
// only. `mutex_` guards the flags.
class Player {
 public:
  Player(std::unique_ptr<StepSource> source, PeerModel& model, ChangeSink& sink, PeerLog& log);
  ~Player();

  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  void Start();
  // Ends play at once, also in the middle of a wait. Idempotent.
  void Stop();
  // Waits until the source has run out; false when `timeout` passed first.
  bool WaitFinished(std::chrono::milliseconds timeout);

 private:
  void Run();

  std::unique_ptr<StepSource> source_;
  PeerModel& model_;
  ChangeSink& sink_;
  PeerLog& log_;

  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;  // guarded by mutex_
  bool finished_ = false;  // guarded by mutex_
  std::thread thread_;
};

}  // namespace peer
