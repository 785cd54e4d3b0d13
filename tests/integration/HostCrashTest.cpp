// The host killed while events flow in: at whatever moment the kill comes, the database file stays
// sound, and once the restarted driver has caught up from the last event number it stored, the
// journal holds every event of the peer exactly once and "LastMesID" names the newest.

#include <signal.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <vector>

#include "common/host/NodeKinds.h"
#include "host/storage/HostDatabase.h"
#include "testing/Eventually.h"
#include "tests/integration/HostedDriverTest.h"
#include "tests/integration/JournalPeer.h"

namespace {

using namespace std::chrono_literals;
using pyravex::testkit::Eventually;

constexpr auto kPatience = 30s;
// The sample site's zone that the peer's events name.
constexpr int kZoneNumber = 1;
constexpr auto kEventGap = 5ms;

// The first numbers of a list, enough to tell what went wrong.
std::string Listed(const std::vector<std::int64_t>& numbers) {
  constexpr std::size_t kShown = 20;
  std::ostringstream text;
  text << numbers.size() << ":";
  for (std::size_t i = 0; i < std::min(numbers.size(), kShown); ++i)
    text << ' ' << numbers[i];
  if (numbers.size() > kShown)
    text << " ...";
  return text.str();
}

class HostCrashTest : public HostedDriverTest {
 protected:
  // What the peer's journal does while the host is down.
  enum class WhileDown { Quiet, Growing };

  HostCrashTest() { portClient_ = peerJournal_.Port(); }

  // Starts the host with the peer's events flowing and kills it three times, each time after the
  // running host has journalled another number of them (right after a start, and once pushes are
  // its steady work), checking the file after each kill and restarting the host on it. A quiet
  // peer adds no event while the host is down and flows again once the driver has caught up.
  void KillWhileEventsFlow(WhileDown whileDown) {
    zone_ = NodeAt(host::node_kind::kZone, kZoneNumber);
    ASSERT_NE(zone_, 0);
    StartHost();
    ASSERT_TRUE(WaitForHostRunning()) << Host().Errors();
    peerJournal_.StartFlow(portServer_, kEventGap);
    for (const std::size_t events : {1, 10, 60}) {
      const std::size_t before = JournalledCount();
      ASSERT_TRUE(Eventually([&] { return JournalledCount() >= before + events; }, kPatience))
          << "the host journalled too few of the peer's events\n"
          << Host().Output() << Host().Errors();
      Host().Stop(SIGKILL, kPatience);
      ASSERT_FALSE(Host().IsRunning());
      if (whileDown == WhileDown::Quiet)
        peerJournal_.StopFlow();
      EXPECT_EQ(IntegrityCheck(), "ok") << "after a kill " << events << " events in";
      StartHost();
      ASSERT_TRUE(WaitForHostRunning()) << Host().Errors();
      if (whileDown == WhileDown::Quiet) {
        EXPECT_TRUE(WaitUntilCaughtUp());
        peerJournal_.StartFlow(portServer_, kEventGap);
      }
    }
  }

  // Ends the flow, lets the driver take the rest, stops the host and reads the file: it is sound,
  // holds every event of the peer once, and its "LastMesID" is the peer's last event.
  void ExpectEveryEventJournalledOnce() {
    peerJournal_.StopFlow();
    EXPECT_TRUE(WaitUntilCaughtUp());
    ASSERT_EQ(StopHost(SIGTERM), 0) << Host().Errors();

    EXPECT_EQ(IntegrityCheck(), "ok");
    const auto last = static_cast<LONG>(peerJournal_.LastNumber());
    EXPECT_EQ(LastMesId(), last);
    std::map<std::int64_t, int> journalled;
    for (const auto& entry : Journal()) {
      if (entry.objectId == zone_)
        ++journalled[JournalPeer::NumberAt(entry.eventTime)];
    }
    std::vector<std::int64_t> missing, doubled, strange;
    for (std::int64_t number = 1; number <= last; ++number) {
      const auto found = journalled.find(number);
      if (found == journalled.end())
        missing.push_back(number);
      else if (found->second > 1)
        doubled.push_back(number);
    }
    for (const auto& [number, count] : journalled) {
      if (number < 1 || number > last)
        strange.push_back(number);
    }
    EXPECT_TRUE(missing.empty()) << "events never journalled, " << Listed(missing);
    EXPECT_TRUE(doubled.empty()) << "events journalled more than once, " << Listed(doubled);
    EXPECT_TRUE(strange.empty()) << "entries of no event the peer sent, " << Listed(strange);
  }

 private:
  // Whether the driver took the peer's last event, by push or by pull, within the patience.
  testing::AssertionResult WaitUntilCaughtUp() const {
    const auto last = static_cast<LONG>(peerJournal_.LastNumber());
    if (Eventually([&] { return LastMesId() == last; }, kPatience, 50ms))
      return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "LastMesID " << LastMesId() << " never reached the peer's last event " << last;
  }

  // What `pragma integrity_check` says of the database file: "ok" for a sound one.
  std::string IntegrityCheck() const {
    return host::storage::HostDatabase::Open(Database())->Use([](auto& connection) {
      auto check = connection.Prepare("PRAGMA integrity_check");
      std::string verdict;
      while (check.Step())
        verdict += (verdict.empty() ? "" : "\n") + check.Text(0);
      return verdict;
    });
  }

  std::size_t JournalledCount() const {
    const auto journal = Journal();
    return static_cast<std::size_t>(
        std::count_if(journal.begin(), journal.end(),
                      [&](const auto& entry) { return entry.objectId == zone_; }));
  }

  JournalPeer peerJournal_{kZoneNumber};
  LONG zone_ = 0;
};

TEST_F(HostCrashTest, AHostKilledWhileEventsFlowLosesNoEventAndDoublesNone) {
  ASSERT_NO_FATAL_FAILURE(KillWhileEventsFlow(WhileDown::Quiet));
  ExpectEveryEventJournalledOnce();
}

TEST_F(HostCrashTest, EventsAddedWhileTheHostIsDownAreNeitherLostNorDoubled) {
  ASSERT_NO_FATAL_FAILURE(KillWhileEventsFlow(WhileDown::Growing));
  ExpectEveryEventJournalledOnce();
}

}  // namespace
