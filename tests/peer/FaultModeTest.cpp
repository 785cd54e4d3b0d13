// Each fault mode as the driver's HTTP client sees it, and the command record.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "PeerTestSupport.h"
#include "common/xml/Load.h"
#include "testing/Eventually.h"
#include "testing/FreePort.h"
#include "testing/TempFolder.h"

namespace {

using namespace std::chrono_literals;
using peer_test::Exchange;
using peer_test::Post;
using peer_test::RunningPeer;

// A default setup with only the fault mode chosen.
peer_test::PeerSetup WithFault(peer::FaultMode mode) {
  peer_test::PeerSetup setup;
  setup.Fault.Mode = mode;
  return setup;
}

// Whether zone 3 is armed, read from the model without a command (commands may be refused).
bool GuardZoneArmed(RunningPeer& simulator) {
  // Relies on zone 3 being the last zone of the built-in site, and on OnGuard coming first in its
  // class list when armed, as the snapshot test shows.
  const auto zones = simulator.Peer().Model().ZoneStates();
  return zones.back().Classes.front() == "OnGuard";
}

// The port is taken free beforehand, so the probe targets a port that nothing should answer on.
// CommandPort reports 0 when the simulator is not listening.
TEST(PeerFaults, DownListensNowhere) {
  peer_test::PeerSetup setup = WithFault(peer::FaultMode::Down);
  setup.ListenPort = pyravex::testkit::FreePort();
  const int port = setup.ListenPort;
  RunningPeer simulator(std::move(setup));
  EXPECT_EQ(simulator.Port(), 0);
  EXPECT_FALSE(Post(port, "Ping").Answered);
}

struct BrokenReplyCase {
  const char* description;
  peer::FaultMode mode;
  int status;
};

TEST(PeerFaults, BrokenRepliesAreSentAndTheCommandIsNotCarriedOut) {
  const BrokenReplyCase cases[] = {
      {"empty body", peer::FaultMode::Empty, 200},
      {"server error", peer::FaultMode::Http500, 500},
      {"garbage", peer::FaultMode::Garbage, 200},
  };
  // Each mode gets a fresh simulator. The arming command reaches it, but zone 3 must stay
  // disarmed.
  for (const BrokenReplyCase& c : cases) {
    SCOPED_TRACE(c.description);
    RunningPeer simulator(WithFault(c.mode));
    const Exchange reply = Post(simulator.Port(), "Zone:Guard:Set:3");
    ASSERT_TRUE(reply.Answered);
    EXPECT_EQ(reply.Status, c.status);
    EXPECT_FALSE(GuardZoneArmed(simulator));
    if (c.mode == peer::FaultMode::Empty) {
      EXPECT_EQ(reply.Body, "");
    }
    if (c.mode == peer::FaultMode::Garbage) {
      // Starts like a document, so a driver that takes "<" for XML must cope with its failure.
      ASSERT_FALSE(reply.Body.empty());
      EXPECT_EQ(reply.Body.front(), '<');
      pugi::xml_document document;
      EXPECT_FALSE(xml::LoadBytes(document, reply.Body));
      // This mode garbles every reply, a Ping included.
      EXPECT_NE(Post(simulator.Port(), "Ping").Body, "Pong");
    }
  }
}

TEST(PeerFaults, SlowRepliesComeAfterTheDelayAndAreCarriedOut) {
  peer_test::PeerSetup setup = WithFault(peer::FaultMode::Slow);
  setup.Fault.SlowDelay = 300ms;
  RunningPeer simulator(std::move(setup));
  const auto start = std::chrono::steady_clock::now();
  const Exchange reply = Post(simulator.Port(), "Zone:Guard:Set:3");
  // The delay is a lower bound on the whole exchange, and the command still takes effect.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
  EXPECT_EQ(reply.Body, "ok");
  EXPECT_TRUE(GuardZoneArmed(simulator));
}

// With a delay of an hour, only Stop can end the exchange in time. The client's 30 s read timeout
// outlasts kWait, so the client cannot give up first and hide the result.
TEST(PeerFaults, StopAnswersASlowReplyAtOnce) {
  pyravex::testkit::TempFolder dir;
  peer_test::PeerSetup setup = WithFault(peer::FaultMode::Slow);
  setup.Fault.SlowDelay = 1h;
  setup.RecordFile = dir / "commands.txt";
  auto simulator = std::make_unique<RunningPeer>(std::move(setup));
  auto reply = std::async(std::launch::async,
                          [port = simulator->Port()] { return Post(port, "Ping", 30s); });
  // Once recorded, the command is waiting out its delay.
  ASSERT_TRUE(pyravex::testkit::Eventually(
      [&] { return !peer_test::ReadLines(dir / "commands.txt").empty(); }, peer_test::kWait));
  // Destroying the RunningPeer calls Stop, which must answer the waiting Ping at once with Pong.
  simulator.reset();
  ASSERT_EQ(reply.wait_for(peer_test::kWait), std::future_status::ready);
  EXPECT_EQ(reply.get().Body, "Pong");
}

// The period is 200 ms, with 1 s read timeouts and 20 ms pauses between polls. Only transitions
// are kept, so up, down, up proves a full cycle within kWait.
TEST(PeerFaults, FlappingAlternatesBetweenAnsweringAndRefusingOnTheSamePort) {
  peer_test::PeerSetup setup = WithFault(peer::FaultMode::Flapping);
  setup.Fault.FlapPeriod = 200ms;
  RunningPeer simulator(std::move(setup));
  const int port = simulator.Port();
  ASSERT_NE(port, 0);

  // Polls until the link has been seen up, then down, then up again.
  std::vector<bool> seen;
  const auto deadline = std::chrono::steady_clock::now() + peer_test::kWait;
  while (seen.size() < 3 && std::chrono::steady_clock::now() < deadline) {
    // A refused or lost exchange has no Pong body and counts as down.
    const bool up = Post(port, "Ping", 1s).Body == "Pong";
    if (seen.empty() || seen.back() != up)
      seen.push_back(up);
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
  // The simulator keeps the same port across the flaps.
  EXPECT_EQ(simulator.Port(), port);
}

// Commands are recorded even when the reply is 500. Carriage return, line feed and backslash are
// written as escapes, so each command stays on one line, and an empty command gives an empty line.
TEST(PeerFaults, TheRecordHasEveryCommandReceivedOnOneLineEach) {
  pyravex::testkit::TempFolder dir;
  const struct {
    const char* description;
    peer::FaultMode mode;
  } cases[] = {{"answered", peer::FaultMode::None}, {"refused", peer::FaultMode::Http500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    peer_test::PeerSetup setup = WithFault(c.mode);
    setup.RecordFile = dir / (std::string(c.description) + ".txt");
    RunningPeer simulator(std::move(setup));
    for (const char* command : {"Ping", "Zone:Guard:Set:12", "", "two\r\nlines", "back\\slash"})
      ASSERT_TRUE(Post(simulator.Port(), command).Answered);
    EXPECT_EQ(peer_test::ReadLines(dir / (std::string(c.description) + ".txt")),
              (std::vector<std::string>{"Ping", "Zone:Guard:Set:12", "", "two\\r\\nlines",
                                        "back\\\\slash"}));
  }
}

}  // namespace
