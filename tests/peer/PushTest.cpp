// Pushed notifications as the driver's notification server receives them.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "PeerTestSupport.h"
#include "peer/DefaultSite.h"
#include "peer/PushClient.h"
#include "peer/Scenario.h"
#include "testing/FreePort.h"

namespace {

using peer_test::Received;
using peer_test::RunningPeer;

// Parses the scenario and plays it once, since the false argument turns looping off. A parse error
// fails the test through EXPECT_TRUE, but the steps that did parse are still played.
std::unique_ptr<peer::StepSource> ScenarioOf(const std::string& text) {
  peer::ParsedScenario parsed = peer::ParseScenario(text);
  EXPECT_TRUE(parsed.Errors.empty());
  return std::make_unique<peer::ScenarioSource>(std::move(parsed.Steps), false);
}

// A change carrying only a status, which the client pushes as a single Notification document with
// a Status attribute.
peer::ModelChanges StatusOnly(const std::string& status) {
  peer::ModelChanges changes;
  changes.Status = status;
  return changes;
}

// Steps item times from the root's first child. If the root has fewer children, pugixml's null
// node gives an empty string, so the EXPECT fails rather than crashing.
std::string Attribute(const Received& document, std::size_t item, const char* name) {
  pugi::xml_node node = document.Root().first_child();
  for (std::size_t i = 0; i < item; ++i)
    node = node.next_sibling();
  return node.attribute(name).value();
}

// Four scenario lines yield five documents, pushed in scenario order, with the zone document
// caused by the state line coming next.
TEST(PeerPush, EveryDocumentKindReachesTheDriverInOrder) {
  peer_test::PeerSetup setup;
  setup.Source = ScenarioOf(
      "0 state 0\\0 +Fire\n"
      "0 zone 2 +Alarm\n"
      "0 event fire device=0\\0 zone=1 bytes=38:04\n"
      "0 status \"Опрос приборов\"\n");
  RunningPeer simulator(std::move(setup));
  // WaitFor can return fewer documents than asked for, so the ASSERT stops the test before the
  // indexing below runs.
  const std::vector<Received> pushed = simulator.Receiver().WaitFor(5);
  ASSERT_EQ(pushed.size(), 5u);

  EXPECT_EQ(pushed[0].RootName(), "States");
  // The short address 0\0 in the scenario is pushed as the device's UID, without braces.
  EXPECT_EQ(Attribute(pushed[0], 0, "deviceUID"), "3F2A0001-5C1E-4B7A-9D00-000000000002");
  EXPECT_EQ(Attribute(pushed[0], 0, "stateCode"), "Fire");
  EXPECT_EQ(Attribute(pushed[0], 0, "add"), "1");
  EXPECT_EQ(Attribute(pushed[0], 0, "stateID"), "130");

  // The detector's fire shows on its zone in the same step.
  EXPECT_EQ(pushed[1].RootName(), "ZoneStates");
  EXPECT_EQ(Attribute(pushed[1], 0, "zoneID"), "1");
  EXPECT_EQ(Attribute(pushed[1], 0, "stateclassCode"), "Fire");
  EXPECT_EQ(Attribute(pushed[1], 0, "add"), "1");

  EXPECT_EQ(pushed[2].RootName(), "ZoneStates");
  EXPECT_EQ(Attribute(pushed[2], 0, "zoneID"), "2");
  EXPECT_EQ(Attribute(pushed[2], 0, "stateclassCode"), "Alarm");

  EXPECT_EQ(pushed[3].RootName(), "Events");
  // This is the scenario's only event, so it gets the first event number.
  EXPECT_EQ(Attribute(pushed[3], 0, "IDEvents"), "1");
  EXPECT_EQ(Attribute(pushed[3], 0, "IDDevices"), "3F2A0001-5C1E-4B7A-9D00-000000000002");
  EXPECT_EQ(Attribute(pushed[3], 0, "IDZones"), "1");
  EXPECT_EQ(Attribute(pushed[3], 0, "EventDesc"), "Пожар");
  // Only the two given bytes are checked: 38 at character 0 and 04 at character 15. The rest of
  // the raw text comes from the peer.
  const std::string raw = Attribute(pushed[3], 0, "EventRawData");
  EXPECT_EQ(raw.substr(0, 2), "38");
  EXPECT_EQ(raw.substr(15, 2), "04");

  EXPECT_EQ(pushed[4].RootName(), "Notification");
  EXPECT_EQ(pushed[4].Root().attribute("Status").value(), std::string("Опрос приборов"));
}

// Perform from outside goes through the same push path as a scenario line. Arming zone 3 yields
// States, ZoneStates and Events documents, and the status yields Notification.
TEST(PeerPush, AStepPerformedFromOutsideIsPushedLikeAScenarioLine) {
  RunningPeer simulator;
  simulator.Peer().Perform(peer::GuardStep{3, true});
  // Zone 1 is rejected (not a guard zone) and must push nothing, otherwise five documents would
  // arrive and the count check below would fail.
  EXPECT_THROW(simulator.Peer().Perform(peer::GuardStep{1, true}), std::invalid_argument);
  simulator.Peer().Perform(peer::StatusStep{"done"});
  const std::vector<Received> pushed = simulator.Receiver().WaitFor(4);
  ASSERT_EQ(pushed.size(), 4u);
  EXPECT_EQ(pushed[0].RootName(), "States");
  EXPECT_EQ(pushed[1].RootName(), "ZoneStates");
  EXPECT_EQ(pushed[2].RootName(), "Events");
  EXPECT_EQ(pushed[3].RootName(), "Notification");
}

TEST(PeerPush, DocumentsAreEncodedAsTheyDeclare) {
  struct EncodingCase {
    const char* description;
    peer::DocumentEncoding encoding;
    std::string charset;
    std::string status;  // the status text's bytes in the body
  };
  // The scenario text stays UTF-8 in both cases. Only the pushed body is re-encoded, so the
  // windows-1251 status is written as escaped bytes.
  const EncodingCase cases[] = {
      {"windows-1251", peer::DocumentEncoding::Windows1251, "windows-1251", "\xCF\xF0\xEE\xE1\xE0"},
      {"UTF-8", peer::DocumentEncoding::Utf8, "utf-8", "Проба"},
  };
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(c.description);
    peer_test::PeerSetup setup;
    setup.Encoding = c.encoding;
    setup.Source = ScenarioOf("0 status Проба\n");
    RunningPeer simulator(std::move(setup));
    const std::vector<Received> pushed = simulator.Receiver().WaitFor(1);
    ASSERT_EQ(pushed.size(), 1u);
    // The body is compared exactly: the declaration names the charset and the root element follows
    // with no whitespace in between.
    EXPECT_EQ(pushed[0].Body, "<?xml version=\"1.0\" encoding=\"" + c.charset +
                                  "\"?><Notification Status=\"" + c.status + "\"/>");
    EXPECT_EQ(pushed[0].ContentType, "text/xml; charset=" + c.charset);
    // Decoding by the declared charset must give the same text back whichever encoding was used.
    EXPECT_EQ(pushed[0].Root().attribute("Status").value(), std::string("Проба"));
  }
}

// The client is run on its own against a receiver whose reply status is set per request. A refused
// document still arrives; it is counted as failed and is not sent again.
TEST(PeerPush, ARefusedDocumentIsDroppedAndTheNextOnesStillGoOut) {
  peer_test::NotificationReceiver driver;
  peer::PeerLog log;
  const peer::DocumentWriter writer(peer::DocumentEncoding::Utf8);
  peer::PushClient client(driver.Address(), writer, log);

  driver.SetStatus(500);
  client.Publish(StatusOnly("first"));
  // Waiting here ensures the first request was answered with 500 before the status changes back to
  // 200.
  ASSERT_EQ(driver.WaitFor(1).size(), 1u);
  driver.SetStatus(200);
  client.Publish(StatusOnly("second"));
  const std::vector<Received> pushed = driver.WaitFor(2);
  ASSERT_EQ(pushed.size(), 2u);
  // The second document is the new one rather than a resend of the refused one.
  EXPECT_EQ(pushed[1].Root().attribute("Status").value(), std::string("second"));
  // Stop runs before the counters are read so no publish is still in flight.
  client.Stop();
  EXPECT_EQ(client.Failed(), 1u);
  EXPECT_EQ(client.Delivered(), 1u);
}

// The first document leaves a keep-alive connection open that the receiver then drops. The next
// publish must reconnect, and the dropped connection does not count as a failure.
TEST(PeerPush, AnIdleConnectionClosedByTheDriverIsOpenedAgain) {
  peer_test::NotificationReceiver driver;
  peer::PeerLog log;
  const peer::DocumentWriter writer(peer::DocumentEncoding::Utf8);
  peer::PushClient client(driver.Address(), writer, log);
  client.Publish(StatusOnly("before"));
  ASSERT_EQ(driver.WaitFor(1).size(), 1u);
  // The receiver closes keep-alive connections idle for a second.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  client.Publish(StatusOnly("after"));
  EXPECT_EQ(driver.WaitFor(2).size(), 2u);
  client.Stop();
  EXPECT_EQ(client.Failed(), 0u);
}

// FreePort gives a port with no listener, so the connection is refused. Stop with a bound wait
// must still return, with that document counted as lost.
TEST(PeerPush, NothingListeningCountsAsLostAndStopReturns) {
  peer::PeerLog log;
  const peer::DocumentWriter writer(peer::DocumentEncoding::Utf8);
  peer::PushClient client({"127.0.0.1", pyravex::testkit::FreePort()}, writer, log);
  client.Publish(StatusOnly("nobody hears this"));
  client.Stop(peer_test::kWait);
  EXPECT_EQ(client.Failed(), 1u);
  EXPECT_EQ(client.Delivered(), 0u);
}

}  // namespace
