// The simulator's answers to the driver's commands, over HTTP on loopback, and what they push.

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "PeerTestSupport.h"
#include "common/xml/Load.h"

namespace {

using peer_test::Received;
using peer_test::RunningPeer;

// The built-in site: the panel "0" with smoke detectors 0\0 and 0\1 (zone 1), a heat detector 0\2
// and an extinguishing module 0\4 (zone 2), a guard detector 0\3 (zone 3, the guard zone).
constexpr const char* kGuardDetectorUid = "3F2A0001-5C1E-4B7A-9D00-000000000005";
// Type id expected first in the registry, and the only type whose ConnectionLost state may carry
// affectChildren.
constexpr const char* kPanelType = "771B2824-D2C1-4B0F-9A90-272398419107";
// The one type id that may declare an OnGuard state.
constexpr const char* kGuardDetectorType = "CD7FCB14-F808-415C-A8B7-11C512C275B4";

// One row of the text-command table: the trace label, the exact body posted and the exact reply
// body expected.
struct CommandCase {
  const char* description;
  std::string command;
  std::string reply;
};

// Every row runs against one simulator, so state carries from row to row. The two resets, one
// arming and one disarming each write a journal event, which is why LastEventID answers 4. The
// repeated arming and disarming answer ok but write none.
TEST(PeerCommands, AnswerEveryTextCommandAsTheProtocolSays) {
  RunningPeer simulator;
  // In this order: arming and disarming depend on what came before.
  const CommandCase cases[] = {
      {"keep-alive", "Ping", "Pong"},
      {"fire reset", "ResetFire", "ok"},
      {"alarm reset", "ResetAlarm", "ok"},
      {"arming a guard zone", "Zone:Guard:Set:3", "ok"},
      {"arming it again", "Zone:Guard:Set:3", "ok"},
      {"disarming it", "Zone:Guard:Unset:3", "ok"},
      {"disarming a disarmed zone", "Zone:Guard:Unset:3", "ok"},
      {"arming a fire zone", "Zone:Guard:Set:1", "is not guard zone"},
      {"disarming a fire zone", "Zone:Guard:Unset:2", "is not guard zone"},
      {"a zone the site does not have", "Zone:Guard:Set:99", "unknown zone"},
      {"no zone number", "Zone:Guard:Set:", "unknown zone"},
      {"a zone number with letters", "Zone:Guard:Set:3a", "unknown zone"},
      {"a zone number in braces", "Zone:Guard:Set:{3}", "unknown zone"},
      {"a negative zone number", "Zone:Guard:Unset:-3", "unknown zone"},
      {"the newest event number", "LastEventID", "4"},
      {"a command with a line end", "Ping\r\n", "unknown command"},
      {"letter case matters", "ping", "unknown command"},
      {"an empty body", "", "unknown command"},
      {"an event request without its limit", "Events:0", "unknown command"},
      {"an event request with letters", "Events:x:0", "unknown command"},
      {"a command the client does not know", "Reboot", "unknown command"},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.description);
    // Command returns nullopt unless the reply was HTTP 200, so a refused or lost exchange fails
    // here rather than matching a reply. The body is compared exactly: "Ping\r\n" and "ping" are
    // not Ping.
    EXPECT_EQ(simulator.Command(c.command), c.reply);
  }
}

// Reads the registry reply as XML and checks each drv element's states for id, code and class. It
// also checks which types may declare affectChildren and OnGuard, then the order of the types and
// the classes used across all of them.
TEST(PeerCommands, DeviceRegistryDeclaresEveryTypeOfTheSiteWithItsStates) {
  RunningPeer simulator;
  const peer_test::Exchange reply = peer_test::Post(simulator.Port(), "DeviceRegistry");
  ASSERT_TRUE(reply.Answered);
  pugi::xml_document document;
  ASSERT_TRUE(xml::LoadBytes(document, reply.Body));
  const pugi::xml_node root = document.child("DeviceRegistry");
  ASSERT_TRUE(root);

  std::vector<std::string> types;
  std::set<std::string> classes;
  for (pugi::xml_node drv : root.children("drv")) {
    types.push_back(drv.attribute("id").value());
    std::set<std::string> codes;
    for (pugi::xml_node state : drv.children("state")) {
      SCOPED_TRACE(types.back() + " " + state.attribute("code").value());
      // as_int(-1) turns a missing or unparsable id into -1, so a state without a usable id fails
      // here.
      EXPECT_GE(state.attribute("id").as_int(-1), 0);
      EXPECT_TRUE(state.attribute("code") && state.attribute("class"));
      classes.insert(state.attribute("class").value());
      codes.insert(state.attribute("code").value());
      // The attribute converts to true whenever it is present, whatever its value.
      const bool affects = state.attribute("affectChildren");
      // Only the panel has devices below it, and only its lost connection takes them along.
      EXPECT_EQ(affects, types.back() == kPanelType &&
                             state.attribute("code").value() == std::string("ConnectionLost"));
    }
    EXPECT_EQ(codes.contains("OnGuard"), types.back() == kGuardDetectorType)
        << "only the type in the guard zone can be on guard: " << types.back();
  }
  // The types must come out in this order, the panel first and the guard detector fourth.
  EXPECT_EQ(types,
            (std::vector<std::string>{kPanelType, "4AC772DE-7A55-4CF3-BDD7-15BF93ECD04D",
                                      "1E045AD6-66F9-4F0B-901C-68C46C89E8DA", kGuardDetectorType,
                                      "BB9D5B8A-471C-44DF-B000-EBA097B6059F"}));
  // Each class must appear on at least one state of some type; extra classes do not fail the test.
  for (const char* required : {"OnGuard", "Fire", "Alarm", "Malfunction", "Warning", "Normal"})
    EXPECT_TRUE(classes.contains(required)) << required;
}

// The snapshot's entries as "name:state ids" (devices) or "id:classes" (zones).
std::vector<std::string> SnapshotEntries(const std::string& body, const char* itemAttribute,
                                         const char* child, const char* childAttribute) {
  pugi::xml_document document;
  // A parse failure is reported but not fatal: the unparsed document has no element, so the result
  // is then empty.
  EXPECT_TRUE(xml::LoadBytes(document, body));
  std::vector<std::string> entries;
  for (pugi::xml_node item : document.document_element().children()) {
    // Every child value keeps a trailing blank and the item attribute a colon, so a device with
    // ids 150 and 130 gives "0\1:150 130 ".
    std::string entry = std::string(item.attribute(itemAttribute).value()) + ':';
    for (pugi::xml_node state : item.children(child))
      entry += std::string(state.attribute(childAttribute).value()) + ' ';
    entries.push_back(entry);
  }
  return entries;
}

std::vector<std::string> DeviceSnapshot(RunningPeer& simulator) {
  // A failed exchange yields an empty body, which parses to no entries.
  return SnapshotEntries(simulator.Command("States").value_or(""), "name", "state", "id");
}

std::vector<std::string> ZoneSnapshot(RunningPeer& simulator) {
  return SnapshotEntries(simulator.Command("ZoneStates").value_or(""), "id", "stateClass",
                         "stateCode");
}

// After the changes the ordering rule shows. 0\1 got Fire (id 130, as the reset test's push shows)
// before Attention, yet 130 is listed last. 0\3 got Alarm (id 131) before arming added OnGuard (id
// 20), yet 131 is last.
TEST(PeerCommands, SnapshotsListEveryDeviceAndZoneWithTheGravestStateLast) {
  RunningPeer simulator;
  EXPECT_EQ(DeviceSnapshot(simulator), (std::vector<std::string>{"0:0 ", "0\\0:0 ", "0\\1:0 ",
                                                                 "0\\2:0 ", "0\\3:0 ", "0\\4:0 "}));
  EXPECT_EQ(ZoneSnapshot(simulator),
            (std::vector<std::string>{"1:Normal ", "2:Normal ", "3:DoNotGuard "}));

  peer::PeerModel& model = simulator.Peer().Model();
  model.Apply(peer::DeviceStateStep{"0\\3", "Alarm", true});
  ASSERT_EQ(simulator.Command("Zone:Guard:Set:3"), "ok");
  model.Apply(peer::DeviceStateStep{"0\\1", "Fire", true});
  model.Apply(peer::DeviceStateStep{"0\\1", "Attention", true});
  model.Apply(peer::ZoneStateStep{2, "Service", true});

  EXPECT_EQ(DeviceSnapshot(simulator),
            (std::vector<std::string>{"0:0 ", "0\\0:0 ", "0\\1:150 130 ", "0\\2:0 ", "0\\3:20 131 ",
                                      "0\\4:0 "}));
  // Zone 1 shows Warning from 0\1's Attention and Fire from its Fire, and zone 2 only the class
  // set on the zone. Zone 3 shows OnGuard then Alarm, the gravest class again last.
  EXPECT_EQ(ZoneSnapshot(simulator),
            (std::vector<std::string>{"1:Warning Fire ", "2:Service ", "3:OnGuard Alarm "}));
}

// The attributes of each child of a pushed document, "name=value" joined by blanks.
std::vector<std::string> Items(const Received& document) {
  std::vector<std::string> items;
  // Attributes are joined in document order, so a reordered attribute fails the comparison even
  // when every value is right.
  for (pugi::xml_node item : document.Root().children()) {
    std::string text;
    for (pugi::xml_attribute attribute : item.attributes()) {
      if (attribute.name() == std::string("DT") || attribute.name() == std::string("EventRawData"))
        continue;  // checked where the journal is
      text += std::string(text.empty() ? "" : " ") + attribute.name() + '=' + attribute.value();
    }
    items.push_back(text);
  }
  return items;
}

// Only the zone-3 commands that change its state push. Each one sends a States, a ZoneStates and
// an Events document, in that order. The refused fire-zone arming and the repeated arming push
// nothing, which keeps the total at exactly six.
TEST(PeerCommands, GuardCommandsChangeOnlyGuardZonesAndPushTheChange) {
  RunningPeer simulator;
  ASSERT_EQ(simulator.Command("Zone:Guard:Set:1"), "is not guard zone");
  ASSERT_EQ(simulator.Command("Zone:Guard:Set:3"), "ok");
  ASSERT_EQ(simulator.Command("Zone:Guard:Set:3"), "ok");  // already armed: nothing to push
  ASSERT_EQ(simulator.Command("Zone:Guard:Unset:3"), "ok");

  // Pushes keep their order, so the first documents show that the fire zone pushed nothing.
  const std::vector<Received> pushed = simulator.Receiver().WaitFor(6);
  ASSERT_EQ(pushed.size(), 6u);
  const std::vector<std::string> roots = {pushed[0].RootName(), pushed[1].RootName(),
                                          pushed[2].RootName(), pushed[3].RootName(),
                                          pushed[4].RootName(), pushed[5].RootName()};
  EXPECT_EQ(roots, (std::vector<std::string>{"States", "ZoneStates", "Events", "States",
                                             "ZoneStates", "Events"}));
  const std::string uid = kGuardDetectorUid;
  // Arming adds OnGuard, with its state id, on the detector of zone 3.
  EXPECT_EQ(Items(pushed[0]),
            (std::vector<std::string>{"deviceUID=" + uid + " stateCode=OnGuard add=1 stateID=20"}));
  // One ZoneStates document carries both halves of the swap, the removal of DoNotGuard before the
  // addition of OnGuard; disarming below reverses the pair.
  EXPECT_EQ(Items(pushed[1]), (std::vector<std::string>{"zoneID=3 stateclassCode=DoNotGuard add=0",
                                                        "zoneID=3 stateclassCode=OnGuard add=1"}));
  // The arming event is journal number 1 and names its zone; the disarming event is 2.
  EXPECT_EQ(Items(pushed[2]),
            (std::vector<std::string>{"IDEvents=1 IDZones=3 EventDesc=Постановка на охрану"}));
  EXPECT_EQ(Items(pushed[3]),
            (std::vector<std::string>{"deviceUID=" + uid + " stateCode=OnGuard add=0 stateID=20"}));
  EXPECT_EQ(Items(pushed[4]),
            (std::vector<std::string>{"zoneID=3 stateclassCode=OnGuard add=0",
                                      "zoneID=3 stateclassCode=DoNotGuard add=1"}));
  EXPECT_EQ(Items(pushed[5]),
            (std::vector<std::string>{"IDEvents=2 IDZones=3 EventDesc=Снятие с охраны"}));
  EXPECT_EQ(ZoneSnapshot(simulator),
            (std::vector<std::string>{"1:Normal ", "2:Normal ", "3:DoNotGuard "}));
}

// ResetFire removes Fire from devices and zones alike and leaves Alarm standing. ResetAlarm then
// clears the Alarm. Each reset writes one journal event, so LastEventID ends at 2.
TEST(PeerCommands, ResetsClearTheirOwnClassOnlyAndAreJournalled) {
  RunningPeer simulator;
  peer::PeerModel& model = simulator.Peer().Model();
  model.Apply(peer::DeviceStateStep{"0\\0", "Fire", true});
  model.Apply(peer::DeviceStateStep{"0\\2", "Alarm", true});
  model.Apply(peer::ZoneStateStep{2, "Fire", true});

  ASSERT_EQ(simulator.Command("ResetFire"), "ok");
  // 0\0 is back to id 0, while 0\2 keeps its Alarm, id 131.
  EXPECT_EQ(
      DeviceSnapshot(simulator),
      (std::vector<std::string>{"0:0 ", "0\\0:0 ", "0\\1:0 ", "0\\2:131 ", "0\\3:0 ", "0\\4:0 "}));
  EXPECT_EQ(ZoneSnapshot(simulator),
            (std::vector<std::string>{"1:Normal ", "2:Alarm ", "3:DoNotGuard "}));
  const std::vector<Received> pushed = simulator.Receiver().WaitFor(3);
  ASSERT_EQ(pushed.size(), 3u);
  EXPECT_EQ(Items(pushed[0]), (std::vector<std::string>{
                                  "deviceUID=3F2A0001-5C1E-4B7A-9D00-000000000002 stateCode=Fire "
                                  "add=0 stateID=130"}));
  // Zone 1 loses the Fire it took from 0\0, and zone 2 the Fire set on the zone itself, both in
  // one document.
  EXPECT_EQ(Items(pushed[1]), (std::vector<std::string>{"zoneID=1 stateclassCode=Fire add=0",
                                                        "zoneID=2 stateclassCode=Fire add=0"}));
  // The reset event names no zone, so the item has no IDZones.
  EXPECT_EQ(Items(pushed[2]), (std::vector<std::string>{"IDEvents=1 EventDesc=Сброс пожара"}));

  ASSERT_EQ(simulator.Command("ResetAlarm"), "ok");
  // With the Alarm gone, zone 2 is Normal again.
  EXPECT_EQ(ZoneSnapshot(simulator),
            (std::vector<std::string>{"1:Normal ", "2:Normal ", "3:DoNotGuard "}));
  EXPECT_EQ(simulator.Command("LastEventID"), "2");
}

// The "IDEvents" of an "Events" reply, in order.
std::vector<std::string> EventNumbers(const std::string& body) {
  // Any root other than Events, or a parse failure, is reported. The numbers are read as text in
  // reply order.
  pugi::xml_document document;
  EXPECT_TRUE(xml::LoadBytes(document, body));
  EXPECT_STREQ(document.document_element().name(), "Events");
  std::vector<std::string> numbers;
  for (pugi::xml_node event : document.document_element().children("event"))
    numbers.push_back(event.attribute("IDEvents").value());
  return numbers;
}

// Builds a journal of four events: arming, disarming, a fire on 0\1 in zone 1, and the fire reset.
// It then checks Events requests of the form after:limit against that journal.
TEST(PeerCommands, JournalNumbersRiseFromOneAndEventRequestsReturnTheNewerOnes) {
  RunningPeer simulator;
  // A fresh simulator reports 0, and its Events request returns an empty Events document rather
  // than an error.
  EXPECT_EQ(simulator.Command("LastEventID"), "0");
  EXPECT_EQ(EventNumbers(simulator.Command("Events:0:0").value_or("")), std::vector<std::string>{});

  ASSERT_EQ(simulator.Command("Zone:Guard:Set:3"), "ok");
  ASSERT_EQ(simulator.Command("Zone:Guard:Unset:3"), "ok");
  simulator.Peer().Model().Apply(peer::EventStep{"fire", "0\\1", 1, std::nullopt, std::nullopt});
  ASSERT_EQ(simulator.Command("ResetFire"), "ok");
  EXPECT_EQ(simulator.Command("LastEventID"), "4");

  struct RequestCase {
    const char* description;
    std::string command;
    std::vector<std::string> numbers;
  };
  // The first field is the number to start after, the second a count limit where 0 means none. So
  // Events:1:2 skips event 1 and stops after two, giving 2 and 3. A number past the newest gives
  // an empty list, not a refusal.
  const RequestCase cases[] = {
      {"everything", "Events:0:0", {"1", "2", "3", "4"}},
      {"after a number", "Events:2:0", {"3", "4"}},
      {"after the newest", "Events:4:0", {}},
      {"after a number not given yet", "Events:100:0", {}},
      {"at most two", "Events:0:2", {"1", "2"}},
      {"at most two after one", "Events:1:2", {"2", "3"}},
  };
  for (const RequestCase& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(EventNumbers(simulator.Command(c.command).value_or("")), c.numbers);
  }

  pugi::xml_document document;
  // Events:2:1 returns only event 3, the fire applied through the model.
  ASSERT_TRUE(xml::LoadBytes(document, simulator.Command("Events:2:1").value_or("")));
  const pugi::xml_node fire = document.child("Events").child("event");
  // "dd.MM.yyyy hh:mm:ss"
  const std::string time = fire.attribute("DT").value();
  std::string shape = time;
  // Every digit becomes 9, so only the layout is compared and not the clock.
  for (char& c : shape)
    c = std::isdigit(static_cast<unsigned char>(c)) ? '9' : c;
  EXPECT_EQ(shape, "99.99.9999 99:99:99") << time;
  // The raw data is hex byte pairs separated by blanks, so byte n starts at character 3n: byte 0
  // at 0, byte 1 at 3, byte 5 at 15.
  const std::string raw = fire.attribute("EventRawData").value();
  EXPECT_EQ(raw.substr(0, 2), "38");   // the fire family
  EXPECT_EQ(raw.substr(15, 2), "00");  // its detail byte
  EXPECT_EQ(raw.substr(3, 2), "03");   // the event number, least significant byte first
  EXPECT_STREQ(fire.attribute("IDDevices").value(), "3F2A0001-5C1E-4B7A-9D00-000000000003");
  EXPECT_STREQ(fire.attribute("IDZones").value(), "1");
  EXPECT_STREQ(fire.attribute("EventDesc").value(), "Пожар");
}

}  // namespace
