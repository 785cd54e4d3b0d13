// The command worker end to end: the real driver instance hosted by the real host core, its
// worker posting through the module's shared client to a scripted peer on loopback.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <future>

#include "driver/protocol/HostStates.h"
#include "testing/DiagnosticLogFolder.h"
#include "testing/Eventually.h"
#include "testing/Files.h"
#include "testing/FreePort.h"
#include "testing/HostedDriver.h"
#include "testing/ManualClock.h"
#include "testing/RawSocket.h"
#include "testing/ScriptedPeer.h"
#include "testing/SiteLayout.h"
#include "testing/TempFolder.h"

namespace pyravex {
namespace {

using namespace std::chrono_literals;
using namespace testkit;

// A peer with a site to report: device "0\1" on fire, zone 12 armed, newest journal event 1500.
PeerReply SiteReply(const std::string& command) {
  // Commands not matched below fall through to StandardReply, so keep-alives and any other command
  // still get that common answer.
  if (command == "DeviceRegistry")
    return {200, kSiteDeviceRegistry};
  if (command == "LastEventID")
    return {200, "1500"};
  if (command == "States")
    return {200, R"(<States><device name="0\1"><state id="130"/></device></States>)"};
  if (command == "ZoneStates")
    return {200,
            R"(<ZoneStates><zone id="12"><stateClass stateCode="OnGuard"/></zone></ZoneStates>)"};
  // Every pull gets the same single event, 1501, whatever numbers follow "Events:", so the tests
  // can expect LastMesID 1501 after any pull.
  if (command.starts_with("Events:"))
    return {200,
            R"(<Events><event IDEvents="1501" DT="05.03.2024 17:08:09" )"
            R"(EventRawData="38 00 00 00 00 04" IDDevices="AAAA0000-0000-0000-0000-000000000001"/>)"
            R"(</Events>)"};
  return StandardReply(command);
}

// Stops the worker and the peer when it goes: declared after the locals a test's responder uses,
// so that no request reaches them once they are gone.
class StopsLinkAtEnd {
 public:
  // Holds references, not copies, so a driver that Host creates after this object is built is
  // still the one stopped.
  StopsLinkAtEnd(std::unique_ptr<HostedDriver>& driver, ScriptedPeer& peer)
      : driver_(driver), peer_(peer) {}
  // The null check covers a test that fails before Host has created a driver; the worker is
  // stopped before the peer goes down.
  ~StopsLinkAtEnd() {
    if (driver_)
      driver_->Stop();
    peer_.Down();
  }

 private:
  // A reference to the fixture's pointer, read only at destruction, when it may hold a driver that
  // did not exist at construction.
  std::unique_ptr<HostedDriver>& driver_;
  ScriptedPeer& peer_;
};

// A peer's answers with the first reply to "States" held back until Release.
class HeldStatesReply {
 public:
  ScriptedPeer::Responder Responder() {
    // The shared_future is captured by value and `this` only for answered_, so the peer thread's
    // copy can wait while the test calls Release.
    return [this, released = released_](const std::string& command) {
      // Only the first "States" waits: answered_ is set after the wait, so later ones are answered
      // at once, and Answered stays false while the reply is held.
      if (command == "States" && !answered_) {
        // Bounded at 30 s so a test that never calls Release cannot hang the peer thread for good.
        released.wait_for(30s);
        answered_ = true;
      }
      return StandardReply(command);
    };
  }
  void Release() { release_.set_value(); }
  bool Answered() const { return answered_; }

 private:
  std::promise<void> release_;
  // Members initialise in declaration order, so release_ is already built when its future is taken
  // here.
  const std::shared_future<void> released_ = release_.get_future().share();
  std::atomic<bool> answered_{false};
};

// The driver hosted with the standard site and active, its client port served by `peer_`; the
// worker is not started and the queue is empty. The link runs on shortened waits in real time, or
// with the module's own waits on `clock_`, which moves only when the test moves it.
class CommandWorkerTest : public ::testing::Test {
 protected:
  // The server port is a fresh free port and the client port is the peer's, so the driver's worker
  // posts to `peer_`.
  void Host(bool logging = false, std::optional<LONG> lastMesId = std::nullopt,
            LinkTiming timing = FastTiming(), Clock& clock = SystemClock()) {
    layout_ = StandardSite(FreePort(), peer_.Port());
    layout_.Logging = logging;
    layout_.LastMesID = lastMesId;
    site_ = CreateSiteDatabase(folder_.Path() / "host.db", layout_);
    driver_ = std::make_unique<HostedDriver>(site_, folder_.Path(), timing, clock);
    // The queue is cleared after the registry refresh, so it is empty whatever the earlier steps
    // left in it.
    driver_->RefreshRegistry();
    driver_->Instance().CommandQueue().Clear();
  }
  void HostOnManualClock(bool logging = false) {
    // kModuleTiming together with clock_ gives the module's own waits, which pass only when a test
    // advances clock_.
    Host(logging, std::nullopt, kModuleTiming, clock_);
  }
  // On the manual clock, posting to `portClient` instead of the scripted peer.
  void HostOnManualClockPostingTo(int portClient) {
    // Logging and LastMesID are not set here, so they keep whatever StandardSite gives them.
    layout_ = StandardSite(FreePort(), portClient);
    site_ = CreateSiteDatabase(folder_.Path() / "host.db", layout_);
    driver_ = std::make_unique<HostedDriver>(site_, folder_.Path(), kModuleTiming, clock_);
    driver_->RefreshRegistry();
    driver_->Instance().CommandQueue().Clear();
  }

  std::size_t Events(LONG objectId, LONG code) const {
    return driver_->Recorder().CountEvents(objectId, code);
  }
  bool CommandsReach(std::size_t count) {
    // At least `count`, not exactly, so later keep-alives or commands do not fail the wait.
    return Eventually([&] { return peer_.Commands().size() >= count; });
  }
  // Waits until the queue has been worked off.
  bool QueueEmpty() const { return driver_->Instance().CommandQueue().Entries().empty(); }
  // QueueEmpty is kept separate so manual-clock tests can pass it to clock_.RunUntil instead of
  // polling in real time.
  bool QueueDrained() {
    return Eventually([&] { return QueueEmpty(); });
  }
  std::vector<std::string> SendRefused(int refusals);

  // Default-constructed: the tests advance the manual clock by its IdleRound, RetryPause and
  // WorkerStopWait.
  static inline const LinkTiming kModuleTiming{};

  DiagnosticLogFolder log_;
  TempFolder folder_;
  ManualClock clock_;  // outlives the driver, whose worker waits on it
  ScriptedPeer peer_;
  SiteLayout layout_;
  SiteDatabase site_;
  // Declared last, so it is destroyed first, before the peer, clock and folder its worker uses.
  std::unique_ptr<HostedDriver> driver_;
};

TEST_F(CommandWorkerTest, TheFirstAnswerBringsTheLinkUpAndResynchronises) {
  // The responder is set before Up so the first request already meets it.
  peer_.SetResponder(SiteReply);
  peer_.Up();
  // With 1400 stored and the peer reporting 1500, the resynchronisation ends with a pull from
  // 1400.
  Host(/*logging=*/false, /*lastMesId=*/1400);
  driver_->Start();
  ASSERT_TRUE(CommandsReach(5));
  EXPECT_EQ(peer_.Requests().front().Body, "Ping") << "an idle worker starts with the keep-alive";
  EXPECT_EQ(peer_.Commands(), (std::vector<std::string>{"DeviceRegistry", "LastEventID", "States",
                                                        "ZoneStates", "Events:1400:0"}))
      << "the resynchronisation, then the events missed since the stored number";
  ASSERT_TRUE(QueueDrained());
  driver_->Stop();

  // Event code 1 on the driver node is what these tests count as the link coming up, and code 2 as
  // its loss.
  EXPECT_EQ(Events(site_.DriverId, 1), 1u);
  EXPECT_EQ(driver_->State(site_.DeviceIds[0]), host_state::kAlarm)
      << "the snapshot after the definitions";
  EXPECT_EQ(driver_->State(site_.DeviceIds[1]), host_state::kNotGuarded)
      << "reset to not guarded: its type has OnGuard";
  EXPECT_EQ(driver_->State(site_.ZoneIds[1]), host_state::kGuarded);
  EXPECT_EQ(Events(site_.DeviceIds[0], 0x3804000D), 1u) << "the pulled event";
  // 1501 is the single event in SiteReply's pull answer.
  EXPECT_EQ(driver_->Instance().LastMesID(), 1501)
      << "a pulled event is taken over: the next pull does not bring it again";
  EXPECT_EQ(StoredRuntimeInt(site_.File, site_.DriverId, "LastMesID"), 1501);
  EXPECT_TRUE(std::filesystem::exists(folder_.Path() / "Logs" / "UnBufferize.xml"))
      << "kept whatever logging says";
}

TEST_F(CommandWorkerTest, PushedEventsTheJournalCouldNotTakeArePulledByTheWorker) {
  // The peer's journal holds 1401 and 1402; the pull is answered once the test lets it.
  const std::string events =
      R"(<Events><event IDEvents="1401" DT="05.03.2024 17:08:01" EventRawData="38 00 00 00 00 04" )"
      R"(IDDevices="AAAA0000-0000-0000-0000-000000000001"/><event IDEvents="1402" )"
      R"(DT="05.03.2024 17:08:02" EventRawData="38 00 00 00 00 04" )"
      R"(IDDevices="AAAA0000-0000-0000-0000-000000000001"/></Events>)";
  std::promise<void> letPullThrough;
  const std::shared_future<void> pullMayPass = letPullThrough.get_future().share();
  // Declared after the promise and future the responder captures by reference, so the link stops
  // before they are destroyed.
  const StopsLinkAtEnd stop(driver_, peer_);
  peer_.SetResponder([&](const std::string& command) {
    // LastEventID answers 1400, the stored number, so the resynchronisation brings no pull and the
    // queue drains after four commands.
    if (command == "LastEventID")
      return PeerReply{200, "1400"};
    if (command.starts_with("Events:")) {
      // Holds the pull on the peer thread until the test lets it through, bounded at 30 s.
      pullMayPass.wait_for(30s);
      return PeerReply{200, events};
    }
    return SiteReply(command);
  });
  peer_.Up();
  Host(/*logging=*/false, /*lastMesId=*/1400);
  driver_->Start();
  ASSERT_TRUE(CommandsReach(4));  // the resynchronisation
  ASSERT_TRUE(QueueDrained());

  // With the journal taking none, the pushed notification is answered 500 and LastMesID stays at
  // 1400.
  JournalTakesOnly(site_.File, 0);
  EXPECT_EQ(PostNotification(layout_.PortServer, events), 500);
  EXPECT_EQ(driver_->Instance().LastMesID(), 1400);
  // The limit is lifted before the pull is let through, so the pulled 1401 and 1402 can be
  // recorded.
  JournalTakesOnly(site_.File, std::nullopt);
  letPullThrough.set_value();
  ASSERT_TRUE(Eventually([&] { return driver_->Instance().LastMesID() == 1402; }));
  driver_->Stop();

  const std::vector<std::string> commands = peer_.Commands();
  // The pull happens once, though the same events were first pushed and refused.
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "Events:1400:0"), 1);
  EXPECT_EQ(Events(site_.DeviceIds[0], 0x3804000D), 2u) << "1401 and 1402, once each";
  EXPECT_EQ(StoredRuntimeInt(site_.File, site_.DriverId, "LastMesID"), 1402);
}

TEST_F(CommandWorkerTest, ThreeFailuresReportTheLossOnceAndTheReturnResynchronises) {
  HostOnManualClock();  // the peer is not listening
  driver_->Start();
  // RunUntil drives the manual clock until the condition holds; the loss event must appear exactly
  // once.
  ASSERT_TRUE(clock_.RunUntil([&] { return Events(site_.DriverId, 2) == 1; }));
  // The states follow the loss's event: each object is marked on its own.
  const auto allWithoutLink = [&] {
    for (const auto* ids : {&site_.DeviceIds, &site_.ZoneIds}) {
      for (LONG id : *ids) {
        if (driver_->State(id) != host_state::kNoLink)
          return false;
      }
    }
    return true;
  };
  EXPECT_TRUE(clock_.RunUntil(allWithoutLink));
  // Many more failed attempts report nothing more.
  const std::size_t waits = clock_.WaitsBegun();
  // Ten more waits begun while the peer is still down must add no second loss and no link-up.
  ASSERT_TRUE(clock_.RunUntil([&] { return clock_.WaitsBegun() >= waits + 10; }));
  EXPECT_EQ(Events(site_.DriverId, 2), 1u);
  EXPECT_EQ(Events(site_.DriverId, 1), 0u);

  peer_.SetResponder(SiteReply);
  peer_.Up();
  ASSERT_TRUE(clock_.RunUntil([&] { return Events(site_.DriverId, 1) == 1; }));
  ASSERT_TRUE(clock_.RunUntil([&] { return peer_.Commands().size() >= 3; }));
  EXPECT_EQ(peer_.Commands(), (std::vector<std::string>{"DeviceRegistry", "States", "ZoneStates"}))
      << "no stored event number: no LastEventID";
  ASSERT_TRUE(
      clock_.RunUntil([&] { return driver_->State(site_.DeviceIds[0]) == host_state::kAlarm; }));

  // A second loss is reported again, once.
  peer_.Down();
  // The loss count resets with the link: losing it again posts the loss a second time.
  ASSERT_TRUE(clock_.RunUntil([&] { return Events(site_.DriverId, 2) == 2; }));
  const std::size_t afterSecondLoss = clock_.WaitsBegun();
  ASSERT_TRUE(clock_.RunUntil([&] { return clock_.WaitsBegun() >= afterSecondLoss + 10; }));
  EXPECT_EQ(Events(site_.DriverId, 2), 2u);
}

TEST_F(CommandWorkerTest, AnIdleWorkerSendsTheKeepAliveInItsFifthRound) {
  peer_.Up();
  HostOnManualClock();
  driver_->Start();
  for (std::size_t round = 1; round <= 4; ++round) {
    // Each idle round begins one wait; the four waits pass with no request until the clock moves
    // past them.
    ASSERT_TRUE(clock_.AwaitWaits(round)) << "idle round " << round;
    EXPECT_EQ(peer_.RequestCount(), 0u) << "idle round " << round;
    // Ending the fourth round's wait lets the fifth round send "Ping".
    clock_.Advance(kModuleTiming.IdleRound);
  }
  ASSERT_TRUE(Eventually([&] { return peer_.RequestCount() == 1; }));
  EXPECT_EQ(peer_.Requests()[0].Body, "Ping");
  // The answer brings the link up; the worker pauses before it sends the resynchronisation.
  ASSERT_TRUE(clock_.AwaitWaits(5));
  EXPECT_EQ(peer_.RequestCount(), 1u);
  EXPECT_EQ(Events(site_.DriverId, 1), 1u);
}

TEST_F(CommandWorkerTest, TheLinkIsLostAtTheThirdFailedAttemptInARow) {
  HostOnManualClock();                    // the peer is not listening
  driver_->Execute(site_.ZoneIds[0], 4);  // waiting, so the first round sends it
  driver_->Start();
  // After the first and second failures a retry pause begins with no loss; advancing by RetryPause
  // ends each pause.
  for (std::size_t failures = 1; failures <= 2; ++failures) {
    ASSERT_TRUE(clock_.AwaitWaits(failures)) << failures << " failed attempts";
    EXPECT_EQ(Events(site_.DriverId, 2), 0u) << failures << " failed attempts";
    clock_.Advance(kModuleTiming.RetryPause);
  }
  // The third failure begins the third wait, by which time the loss has been posted.
  ASSERT_TRUE(clock_.AwaitWaits(3));
  EXPECT_EQ(Events(site_.DriverId, 2), 1u) << "3 failed attempts";
  EXPECT_EQ(driver_->State(site_.ZoneIds[0]), host_state::kNoLink);
  EXPECT_EQ(driver_->Instance().CommandQueue().Front()->CommandText, "Zone:Guard:Set:7")
      << "the command is never dropped";
}

// A peer that answers with its headers and part of the body and then sends nothing more: a
// minute without bytes fails the exchange, and three such failures lose the link as any other.
TEST_F(CommandWorkerTest, APeerThatStallsAfterItsHeadersFailsEachExchangeAfterAMinute) {
  // A bare listener, so the test controls each byte the worker receives.
  RawListener stalling;
  HostOnManualClockPostingTo(stalling.Port());
  driver_->Execute(site_.ZoneIds[0], 4);
  driver_->Start();
  std::vector<RawConnection> stalled;  // held open until the end
  for (std::size_t attempt = 1; attempt <= 3; ++attempt) {
    std::optional<RawConnection> connection = stalling.Accept(10s);
    ASSERT_TRUE(connection) << "attempt " << attempt;
    ASSERT_NE(connection->ReadUntil("Zone:Guard:Set:7", 10s).find("Zone:Guard:Set:7"),
              std::string::npos);
    // Content-Length promises 10 body bytes but only 2 are sent, so the reply never completes.
    ASSERT_TRUE(connection->Send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nok"));
    // Kept in `stalled` so the socket stays open and the worker sees silence rather than a closed
    // connection.
    stalled.push_back(std::move(*connection));
    // The clock moves in steps until the exchange has failed (the retry pause begins); when the
    // worker took in the headers is its own business, so the failure may come a step later.
    std::chrono::seconds waited{0};
    // Each failed exchange begins one more wait, so wait number `attempt` marks this one's
    // failure; in 5 s steps a 60 s silence needs at least 12 steps, and 180 s caps the loop.
    while (!clock_.AwaitWaits(attempt, 30ms) && waited < 180s) {
      clock_.Advance(5s);
      waited += 5s;
    }
    EXPECT_GE(waited, 60s) << "attempt " << attempt << ": a minute without bytes, not less";
    ASSERT_LT(waited, 180s) << "attempt " << attempt << " never failed";
    EXPECT_EQ(Events(site_.DriverId, 2), attempt == 3 ? 1u : 0u) << "attempt " << attempt;
    // No advance after the third failure, so the worker stays in its pause with the command still
    // first in the queue.
    if (attempt < 3)
      clock_.Advance(kModuleTiming.RetryPause);
  }
  EXPECT_EQ(driver_->Instance().CommandQueue().Front()->CommandText, "Zone:Guard:Set:7")
      << "the command waits for the next answer";
}

TEST_F(CommandWorkerTest, StopWaitsThreeSecondsForTheWorkerThenAbortsItsExchange) {
  HeldStatesReply held;
  const StopsLinkAtEnd stop(driver_, peer_);
  peer_.SetResponder(held.Responder());
  peer_.Up();
  HostOnManualClock();
  // The queued commands go out in the first round; the peer holds the first, "States".
  driver_->Execute(site_.DriverId, 99);  // States, ZoneStates: sent at once
  driver_->Start();
  ASSERT_TRUE(Eventually([&] { return peer_.Commands().size() == 1; }));
  const Clock::TimePoint start = clock_.Now();
  // Stop blocks until the worker ends or its wait runs out on the manual clock, so it runs on
  // another thread.
  auto stopping = std::async(std::launch::async, [&] { driver_->Stop(); });

  ASSERT_TRUE(clock_.AwaitWaits(1)) << "the stop waits for the worker";
  // One millisecond short of WorkerStopWait, Stop must still be waiting.
  clock_.Advance(kModuleTiming.WorkerStopWait - 1ms);
  ASSERT_TRUE(clock_.AwaitWaits(2)) << "and still waits a millisecond before the end";
  EXPECT_EQ(stopping.wait_for(0s), std::future_status::timeout);
  clock_.Advance(1ms);
  ASSERT_EQ(stopping.wait_for(10s), std::future_status::ready);
  EXPECT_FALSE(held.Answered()) << "the pending exchange was aborted, not answered";
  // Exactly WorkerStopWait passed on the clock between the stop's start and its return.
  EXPECT_EQ(clock_.Now() - start, kModuleTiming.WorkerStopWait);
  // Releasing lets the peer's held handler finish; Answered then turns true, so the reply came
  // only after the exchange was aborted.
  held.Release();
  ASSERT_TRUE(Eventually([&] { return held.Answered(); }));
}

// Sends "Zone:Guard:Set:7" to a peer that refuses it with status 500 `refusals` times before it
// answers; the bodies the peer received, keep-alives included.
std::vector<std::string> CommandWorkerTest::SendRefused(int refusals) {
  // Atomic because the responder runs on the peer's thread while the test thread reads nothing of
  // it but the result.
  std::atomic<int> left{refusals};
  const StopsLinkAtEnd stop(driver_, peer_);
  peer_.SetResponder([&](const std::string& command) {
    // Pings are never refused and, by short-circuit, do not count; with 3 refusals `left` goes 3,
    // 2, 1 (refused) then 0 (answered), and later values stay below 1.
    if (command != "Ping" && left-- > 0)
      return PeerReply{500, "busy"};
    return StandardReply(command);
  });
  peer_.Up();
  // Real time with shortened waits, so the refusals and retries pass without moving a clock.
  Host();
  driver_->Execute(site_.ZoneIds[0], 4);
  driver_->Start();
  // The link first comes up when the command is at last answered, so one link-up event is expected
  // whatever the number of refusals.
  EXPECT_TRUE(Eventually([&] { return Events(site_.DriverId, 1) == 1; }));
  EXPECT_TRUE(QueueDrained());
  std::vector<std::string> sent;
  for (const PeerRequest& request : peer_.Requests())
    sent.push_back(request.Body);
  // `stop` is destroyed on return, after `sent` is built, stopping the worker and peer while
  // `left` still exists.
  return sent;
}

TEST_F(CommandWorkerTest, ThreeErrorStatusesInARowLoseTheLinkAndTheCommandIsRetried) {
  const std::vector<std::string> sent = SendRefused(3);
  ASSERT_GE(sent.size(), 4u);
  // Three refusals and then the answer make the first four bodies the same command; keep-alives
  // come only after it.
  EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 4),
            std::vector<std::string>(4, "Zone:Guard:Set:7"))
      << "the same command until it is answered, never dropped";
  EXPECT_EQ(Events(site_.DriverId, 2), 1u);
}

TEST_F(CommandWorkerTest, TwoFailedAttemptsDoNotLoseTheLink) {
  const std::vector<std::string> sent = SendRefused(2);
  ASSERT_GE(sent.size(), 3u);
  // Two refusals and the answer make three identical bodies, one short of a loss.
  EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 3),
            std::vector<std::string>(3, "Zone:Guard:Set:7"));
  EXPECT_EQ(Events(site_.DriverId, 2), 0u);
}

TEST_F(CommandWorkerTest, CommandsQueuedWhileThePeerIsDownGoOutInOrderAfterwards) {
  peer_.Up();
  Host();
  driver_->Start();
  ASSERT_TRUE(Eventually([&] { return Events(site_.DriverId, 1) == 1; }));
  // With no stored event number the resynchronisation has no LastEventID.
  ASSERT_TRUE(CommandsReach(3));  // DeviceRegistry, States, ZoneStates
  ASSERT_TRUE(QueueDrained());
  peer_.Down();
  ASSERT_TRUE(Eventually([&] { return Events(site_.DriverId, 2) == 1; }));

  const std::size_t before = peer_.Commands().size();
  // Queued while the link is lost; none can be sent until the peer is back.
  driver_->Execute(site_.ZoneIds[0], 4);           // Zone:Guard:Set:7
  driver_->Execute(site_.ZoneIds[1], 5);           // Zone:Guard:Unset:12
  driver_->Execute(site_.DeviceIds[2], 3, "net");  // ResetAlarm
  peer_.Up();
  ASSERT_TRUE(CommandsReach(before + 6));
  const std::vector<std::string> all = peer_.Commands();
  EXPECT_EQ(std::vector<std::string>(all.begin() + before, all.begin() + before + 6),
            (std::vector<std::string>{"Zone:Guard:Set:7", "Zone:Guard:Unset:12", "ResetAlarm",
                                      "DeviceRegistry", "States", "ZoneStates"}))
      << "the waiting commands in queue order, then the resynchronisation queued at link-up";
  // The link came up twice: at start and when the peer returned.
  EXPECT_EQ(Events(site_.DriverId, 1), 2u);
}

TEST_F(CommandWorkerTest, ZoneArmSendsExactlyTheCommandAndJudgesTheReply) {
  struct Case {
    const char* description;
    std::string reply;
    std::optional<LONG> event;  // posted for the zone
  };
  // Each case sends the same arm command with a different reply and states which event, if any,
  // the zone gets.
  const Case cases[] = {
      {"ok posts nothing", "ok", std::nullopt},
      {"a fire zone cannot be armed: event 7", "is not guard zone", 7},
      {"a reply ending in send posts nothing", "will send", std::nullopt},
      {"any other reply: event 5", "error", 5},
      {"a success without body bytes is the reply CmdID: event 5", "", 5},
  };
  peer_.Up();
  Host();
  driver_->Start();
  ASSERT_TRUE(Eventually([&] { return Events(site_.DriverId, 1) == 1; }));
  ASSERT_TRUE(QueueDrained());
  const LONG zone12 = site_.ZoneIds[1];
  const StopsLinkAtEnd stop(driver_, peer_);
  for (const Case& c : cases) {
    // Set anew for each case; it captures the current case by reference for that round only.
    peer_.SetResponder([&](const std::string& command) {
      return command.starts_with("Zone:") ? PeerReply{200, c.reply} : StandardReply(command);
    });
    // Counts taken before each case, so each case checks only its own increment.
    const std::size_t sevens = Events(zone12, 7);
    const std::size_t fives = Events(zone12, 5);
    const std::size_t requests = peer_.RequestCount();
    driver_->Execute(zone12, 4);
    // The keep-alive after the command comes once its reply has been handled.
    std::vector<PeerRequest> sent;
    std::vector<PeerRequest>::const_iterator arm;
    ASSERT_TRUE(Eventually([&] {
      sent = peer_.Requests();
      // Searching from `requests` skips earlier exchanges and any keep-alives sent before the arm
      // command.
      arm = std::find_if(sent.cbegin() + requests, sent.cend(),
                         [](const PeerRequest& r) { return r.Body != "Ping"; });
      return arm != sent.cend() && arm + 1 != sent.cend();
    })) << c.description;
    EXPECT_EQ(arm->Body, "Zone:Guard:Set:12") << "exactly these characters, no line end";
    EXPECT_EQ(arm->Method, "POST");
    EXPECT_EQ(arm->Path, "/");
    EXPECT_EQ(arm->Accept, "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    EXPECT_EQ(Events(zone12, 7), sevens + (c.event == 7 ? 1 : 0)) << c.description;
    EXPECT_EQ(Events(zone12, 5), fives + (c.event == 5 ? 1 : 0)) << c.description;
  }
}

TEST_F(CommandWorkerTest, APeerThatAnswersWithoutBodyBytesRefusesEveryKeepAlive) {
  // Every command, keep-alives included, gets a success with an empty body.
  peer_.SetResponder([](const std::string&) { return PeerReply{200, ""}; });
  peer_.Up();
  Host();
  driver_->Start();
  ASSERT_TRUE(Eventually([&] { return Events(site_.DriverId, 5) >= 2; }))
      << "each \"Ping\" answered \"CmdID\" posts event 5 on the driver node";
  // Despite the refused keep-alives, the link came up exactly once.
  EXPECT_EQ(Events(site_.DriverId, 1), 1u) << "but the link is up";
}

TEST_F(CommandWorkerTest, APongToAnotherCommandIsNeitherHandledNorLoggedButRemoved) {
  peer_.SetResponder([](const std::string& command) {
    // Only DeviceRegistry gets a real answer; every other command, States and ZoneStates included,
    // gets "Pong".
    return command == "DeviceRegistry" ? PeerReply{200, kSiteDeviceRegistry}
                                       : PeerReply{200, "Pong"};
  });
  peer_.Up();
  Host(/*logging=*/true);
  driver_->Start();
  ASSERT_TRUE(CommandsReach(3));
  ASSERT_TRUE(QueueDrained());
  driver_->Stop();
  EXPECT_EQ(driver_->State(site_.DeviceIds[0]), kStateNeverWritten)
      << "\"Pong\" to \"States\" is no snapshot";
  const std::string log = ReadFile(folder_.Path() / "Logs" / "Commands.xml");
  // The two commands are logged one right after the other, with no reply line between them.
  EXPECT_NE(log.find("< States\r\n< ZoneStates\r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("Pong"), std::string::npos) << log;
}

TEST_F(CommandWorkerTest, TheExchangeLogHoldsCommandsAndCutRepliesButNoKeepAlive) {
  std::string longReply;
  // Ten characters per pass, so the reply's first 120 characters are twelve passes.
  for (int i = 0; i < 30; ++i)
    longReply += "line\n<a/>";  // 300 characters with line feeds
  const StopsLinkAtEnd stop(driver_, peer_);
  peer_.SetResponder([&](const std::string& command) {
    return command == "ResetFire" ? PeerReply{200, longReply} : StandardReply(command);
  });
  peer_.Up();
  HostOnManualClock(/*logging=*/true);
  driver_->Start();
  ASSERT_TRUE(clock_.RunUntil([&] { return Events(site_.DriverId, 1) == 1; }));
  ASSERT_TRUE(clock_.RunUntil([&] { return QueueEmpty(); }));
  driver_->Execute(site_.ZoneIds[1], 4);
  // Sent as "ResetFire", the command whose long reply is logged cut.
  driver_->Execute(site_.DeviceIds[0], 2, "net");
  ASSERT_TRUE(clock_.RunUntil([&] { return QueueEmpty(); }));
  const std::size_t requests = peer_.RequestCount();
  // With the queue empty, the next requests are idle keep-alives, which the log must not show.
  ASSERT_TRUE(clock_.RunUntil([&] { return peer_.RequestCount() >= requests + 2; }))
      << "a few idle keep-alives";
  driver_->Stop();

  // The log keeps 120 characters, adds "..." and writes line feeds as spaces.
  std::string cut = longReply.substr(0, 120) + "...";
  std::replace(cut.begin(), cut.end(), '\n', ' ');
  const std::string log = ReadFile(folder_.Path() / "Logs" / "Commands.xml");
  EXPECT_NE(log.find("< Zone:Guard:Set:12\r\n> ok\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("< ResetFire\r\n> " + cut + "\r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("Ping"), std::string::npos) << log;
  EXPECT_EQ(log.find("Pong"), std::string::npos) << log;
}

TEST_F(CommandWorkerTest, StopAbortsAPendingExchangeAndTheCommandWaitsForTheNextWorker) {
  HeldStatesReply held;
  const StopsLinkAtEnd stop(driver_, peer_);
  peer_.SetResponder(held.Responder());
  peer_.Up();
  // Real time here: Stop must return while the peer still holds its reply.
  Host();
  driver_->Execute(site_.DriverId, 99);  // States, ZoneStates
  driver_->Start();
  ASSERT_TRUE(Eventually([&] { return peer_.Commands().size() == 1; }));
  driver_->Stop();
  EXPECT_FALSE(held.Answered()) << "Stop returned while the peer still held its reply";
  EXPECT_EQ(driver_->Instance().CommandQueue().Front()->CommandText, "States")
      << "the command stays queued";
  held.Release();
  ASSERT_TRUE(Eventually([&] { return held.Answered(); }));

  // A new worker on the same queue sends the waiting "States" again as its second command.
  driver_->Start();
  ASSERT_TRUE(CommandsReach(2));
  EXPECT_EQ(peer_.Commands()[1], "States") << "the next worker takes it up";
}

TEST_F(CommandWorkerTest, AnExchangeLogThatCannotBeOpenedFailsStart) {
  peer_.Up();
  Host(/*logging=*/true);
  const auto logs = folder_.Path() / "Logs";
  std::filesystem::remove_all(logs);
  // A file named like the log folder makes the exchange log impossible to open.
  std::ofstream(logs) << "a file where the folder should be";
  // Start is called on the instance directly, and FAILED checks its returned status.
  EXPECT_TRUE(FAILED(driver_->Instance().Start()));
}

}  // namespace
}  // namespace pyravex
