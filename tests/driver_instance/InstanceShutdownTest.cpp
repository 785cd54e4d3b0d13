// The device class cleared while a notification is being applied on another thread, as a host
// shuts down while the FireSec integration client pushes: Clear waits for that notification.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "testing/Eventually.h"
#include "tests/driver_instance/InstanceFixture.h"

namespace pyravex::instance_testing {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::seconds kPatience{10};
// First byte 0x38, second 0x04: with the detector's type code, event 0x3804000D.
constexpr LONG kDetectorEvent = 0x3804000D;

std::string EventsOfDevice1(std::initializer_list<int> numbers) {
  std::string events;
  for (const int number : numbers)
    events += "<event IDEvents=\"" + std::to_string(number) +
              R"(" DT="05.03.2024 17:08:09" EventRawData="38 00 00 00 00 04 00 00" )"
              R"(IDDevices="{UID-1}"/>)";
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><Events>" + events + "</Events>";
}

class ShutdownDuringNotification : public InstanceTest {
 protected:
  void SetUp() override {
    InstanceTest::SetUp();
    ASSERT_EQ(createResult_, S_OK);
    RefreshRegistry();
  }
};

TEST_F(ShutdownDuringNotification, ClearWaitsForTheNotificationAndRefusesNewOnes) {
  // The notification's first event, once in the journal, holds the notification's thread (the
  // host tells its observers on the poster's thread) until the test lets it go.
  std::promise<void> inFlight;
  std::promise<void> letGo;
  const std::shared_future<void> letGoSignal = letGo.get_future().share();
  std::atomic<bool> held{false};
  const auto hold = core_->Subscribe([&](const host::core::HostChange& change) {
    if (std::holds_alternative<host::storage::JournalEntry>(change) && !held.exchange(true)) {
      inFlight.set_value();
      letGoSignal.wait_for(kPatience);
    }
  });

  std::optional<std::string> refusal = "not run";
  std::thread notification([&] {
    refusal = instance_->HandleNotification(EventsOfDevice1({31, 32}), {});
  });
  ASSERT_EQ(inFlight.get_future().wait_for(kPatience), std::future_status::ready);

  std::atomic<bool> cleared{false};
  LONG numberWhenCleared = 0;
  std::thread clearing([&] {
    deviceClass_->Clear();
    numberWhenCleared = instance_->LastMesID();
    cleared = true;
  });
  // Once Clear has begun, a notification that arrives is refused; a Clear that does not wait has
  // simply ended by then.
  const std::string statusMessage = R"(<Notification Status="1"/>)";
  EXPECT_TRUE(testkit::Eventually(
      [&] { return cleared || instance_->HandleNotification(statusMessage, {}).has_value(); }));
  letGo.set_value();
  notification.join();
  clearing.join();

  EXPECT_EQ(numberWhenCleared, 32) << "Clear returned only once the whole list had been taken";
  EXPECT_EQ(refusal, std::nullopt);
  EXPECT_EQ(StoredLastMesID(), 32) << "the number of the last event, saved through the core";
  const auto codes = EventCodes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), std::pair{Id(device1_), kDetectorEvent}), 2);
  EXPECT_TRUE(instance_->HandleNotification(statusMessage, {}).has_value())
      << "a cleared class's instance takes nothing more";
}

}  // namespace
}  // namespace pyravex::instance_testing
