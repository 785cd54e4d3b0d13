// Random site activity: repeatable by seed, valid on the site, and plausible in what it does.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "peer/DefaultSite.h"
#include "peer/RandomGenerator.h"

namespace {

// Renders each step as milliseconds plus Describe text so that two runs compare as plain strings,
// at a rate of 10 steps per second. It stops early if the generator has nothing to give.
std::vector<std::string> Steps(const peer::PeerModel& model, std::uint64_t seed, int count) {
  peer::RandomGenerator generator(model, 10.0, seed);
  std::vector<std::string> steps;
  for (int i = 0; i < count; ++i) {
    const auto step = generator.Next();
    if (!step)
      break;
    steps.push_back(std::to_string(step->At.count()) + " " + peer::Describe(step->Action));
  }
  return steps;
}

TEST(PeerRandom, TheSameSeedGivesTheSameStepsAtTheSameTimes) {
  const peer::PeerModel model(peer::DefaultSite());
  const std::vector<std::string> first = Steps(model, 42, 200);
  ASSERT_EQ(first.size(), 200u);
  EXPECT_EQ(Steps(model, 42, 200), first);
  // A different seed must change at least one of the 200 steps or their times.
  EXPECT_NE(Steps(model, 43, 200), first);
}

TEST(PeerRandom, EveryStepIsValidAndStatesComeAndGoInTurn) {
  peer::PeerModel model(peer::DefaultSite());
  peer::RandomGenerator generator(model, 50.0, 7);
  // The map's default of false on a key's first sight means the first step for any device and code
  // must be an addition.
  std::map<std::string, bool> present;  // "device code" -> added last
  std::chrono::milliseconds previous{0};
  int guardSteps = 0, events = 0;
  for (int i = 0; i < 500; ++i) {
    const auto step = generator.Next();
    ASSERT_TRUE(step);
    EXPECT_GE(step->At, previous);
    previous = step->At;
    // The model is updated in step with the generator, so each step must be valid against the
    // state the earlier steps left behind.
    ASSERT_NO_THROW(model.Apply(step->Action)) << peer::Describe(step->Action);
    if (const auto* state = std::get_if<peer::DeviceStateStep>(&step->Action)) {
      const std::string key = state->Device + " " + state->Code;
      EXPECT_NE(present[key], state->Added) << "twice in a row: " << peer::Describe(step->Action);
      present[key] = state->Added;
      // Norm and OnGuard never appear as generated device states.
      EXPECT_NE(state->Code, "Norm");
      EXPECT_NE(state->Code, "OnGuard");
    }
    // Over 500 steps at least one arming or disarming step and one event must occur.
    guardSteps += std::holds_alternative<peer::GuardStep>(step->Action) ? 1 : 0;
    events += std::holds_alternative<peer::EventStep>(step->Action) ? 1 : 0;
  }
  EXPECT_GT(guardSteps, 0);
  EXPECT_GT(events, 0);
  // 500 gaps at 50 per second take about 10 s; far off means the rate is not applied.
  EXPECT_GT(previous, std::chrono::seconds(5));
  EXPECT_LT(previous, std::chrono::seconds(20));
}

// A single device with empty addresses and kind 0 gives the generator nothing to change, so Next
// returns nothing at once rather than looping.
TEST(PeerRandom, ASiteWithNothingToChangeGivesNoSteps) {
  peer::Site site;
  site.Devices.push_back({"", "", "0", "", 0, false, {}});
  const peer::PeerModel model(site);
  peer::RandomGenerator generator(model, 1.0, 1);
  EXPECT_FALSE(generator.Next());
}

// Zero, negative, infinite and NaN rates are all refused at construction.
TEST(PeerRandom, TheRateMustBePositive) {
  const peer::PeerModel model(peer::DefaultSite());
  for (double rate : {0.0, -1.0, std::numeric_limits<double>::infinity(),
                      std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_THROW(peer::RandomGenerator(model, rate, 1), std::invalid_argument) << rate;
  }
}

}  // namespace
