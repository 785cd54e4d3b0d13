#pragma once

#include <optional>

#include "peer/Scenario.h"

namespace peer {

// Where the player takes its steps from: a scenario or the random generator. Used by the player's
// thread only.
class StepSource {
 public:
  virtual ~StepSource() = default;
  // The next step, with its time from the start of play; nullopt when there are no more. Times
  // never go back.
  virtual std::optional<TimedStep> Next() = 0;
};

// Plays a scenario once, or over and over: each round starts one second after the last step of
// the round before.
class ScenarioSource : public StepSource {
 public:
  ScenarioSource(Scenario scenario, bool loop) : scenario_(std::move(scenario)), loop_(loop) {}

  std::optional<TimedStep> Next() override;

 private:
  Scenario scenario_;
  bool loop_;
  std::size_t next_ = 0;
  std::chrono::milliseconds roundStart_{0};
};

}  // namespace peer
