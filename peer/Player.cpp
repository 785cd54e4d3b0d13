/*
 * Runs the source's steps on its own thread, each at its time measured from when play began,
 * applying it to the model and publishing the result. Stop sets `stopping_` and wakes the
 * condition variable, which ends any wait at once. When the source runs out or throws, `finished_`
 * is set for WaitFinished.
 */
#include "peer/Player.h"

namespace peer {

Player::Player(std::unique_ptr<StepSource> source, PeerModel& model, ChangeSink& sink, PeerLog& log)
    : source_(std::move(source)), model_(model), sink_(sink), log_(log) {}

Player::~Player() {
  Stop();
}

void Player::Start() {
  thread_ = std::thread([this] { Run(); });
}

void Player::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  // The joinable test lets Stop run before Start or a second time.
  if (thread_.joinable())
    thread_.join();
}

bool Player::WaitFinished(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [this] { return finished_; });
}

void Player::Run() {
  const auto start = std::chrono::steady_clock::now();
  try {
    while (std::optional<TimedStep> step = source_->Next()) {
      {
        std::unique_lock lock(mutex_);
        // Returns at once for a step whose time has passed. A stop returns here without setting
        // finished_, so WaitFinished then reports false.
        if (changed_.wait_until(lock, start + step->At, [this] { return stopping_; }))
          return;
      }
      const std::string where =
          step->Line > 0 ? "scenario line " + std::to_string(step->Line) : std::string("random");
      try {
        const ModelChanges changes = model_.Apply(step->Action);
        log_.Write(where + ": " + Describe(step->Action));
        sink_.Publish(changes);
      } catch (const std::exception& e) {
        log_.Write(where + ": " + Describe(step->Action) + " skipped: " + e.what());
      }
    }
  } catch (const std::exception& e) {
    log_.Write(std::string("play ended: ") + e.what());
  }
  log_.Write("nothing more to play");
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
  }
  changed_.notify_all();
}

}  // namespace peer
