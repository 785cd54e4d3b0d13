/*
 * Hands out scenario steps one at a time and, when looping, shifts their times by the start of the
 * current round.
 */
#include "peer/StepSource.h"

namespace peer {

namespace {

constexpr std::chrono::milliseconds kPauseBetweenRounds{1000};

}  // namespace

std::optional<TimedStep> ScenarioSource::Next() {
  if (scenario_.empty())
    return std::nullopt;
  if (next_ == scenario_.size()) {
    if (!loop_)
      return std::nullopt;
    // With the last step at 5 s, the second round starts at 6 s and the third at 12 s.
    roundStart_ += scenario_.back().At + kPauseBetweenRounds;
    next_ = 0;
  }
  TimedStep step = scenario_[next_++];
  step.At += roundStart_;
  return step;
}

}  // namespace peer
