// Pushed notifications end to end: posted over HTTP to the module's notification server, processed
// on the real driver instance hosted by the real host core, observed in the host's tree, event
// journal and database file.

#include <sys/socket.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <cctype>

#include "driver/link/NotificationServer.h"
#include "driver/protocol/AutomationDate.h"
#include "driver/protocol/HostStates.h"
#include "driver/protocol/Notification.h"
#include "testing/DiagnosticLogFolder.h"
#include "testing/Eventually.h"
#include "testing/Files.h"
#include "testing/FreePort.h"
#include "testing/HostedDriver.h"
#include "testing/ManualClock.h"
#include "testing/ScriptedPeer.h"
#include "testing/SiteLayout.h"
#include "testing/TempFolder.h"

namespace pyravex {
namespace {

using namespace std::chrono_literals;
using namespace testkit;

std::string StatesDocument(const std::string& states) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><States>" + states + "</States>";
}

std::string ZoneStatesDocument(const std::string& states) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><ZoneStates>" + states + "</ZoneStates>";
}

std::string EventsDocument(const std::string& events) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><Events>" + events + "</Events>";
}

// The driver hosted with the standard site, active, its server listening, the state definitions
// of kSiteDeviceRegistry in place; the worker is not started, so queued commands stay in the queue.
// Notifications are stamped with the time of `clock_`, which moves only when a test moves it.
class HostedNotificationTest : public ::testing::Test {
 protected:
  // The order matters. RefreshRegistry makes the instance active. The DeviceRegistry reply
  // supplies the state definitions the state tests rely on. The LastEventID reply of 5 matches the
  // stored LastMesID, so no pull is owed. Clearing the queue then drops whatever those replies
  // queued, so each test sees only the commands its own posts cause. The logging flag exists for
  // LoggedNotificationTest.
  explicit HostedNotificationTest(bool logging = false) {
    layout_ = StandardSite(FreePort(), FreePort());
    layout_.Logging = logging;
    // Tests that pull after a link-up expect "Events:5:0" from this number. Tests that skip events
    // expect LastMesID to stay at 5.
    layout_.LastMesID = 5;
    site_ = CreateSiteDatabase(folder_.Path() / "host.db", layout_);
    driver_ = std::make_unique<HostedDriver>(site_, folder_.Path(), FastTiming(), clock_);
    driver_->RefreshRegistry();
    driver_->Instance().HandleReply(kSiteDeviceRegistry, "DeviceRegistry", false, site_.DriverId);
    // The peer has no event after the stored number, as it answers at a link-up: pushed lists
    // are taken.
    driver_->Instance().HandleReply("5", "LastEventID", false, 0);
    driver_->Instance().CommandQueue().Clear();
    // What the setup wrote there ("Meta.xml" with logging on) is not the tests' business.
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path() / "Logs"))
      std::filesystem::remove(entry.path());
  }

  // Returns the HTTP status the notification server answered with.
  int Post(const std::string& body) { return PostNotification(layout_.PortServer, body); }
  LONG State(LONG nodeId) { return driver_->State(nodeId); }
  LONG Device(std::size_t index) const { return site_.DeviceIds.at(index); }
  LONG Zone(std::size_t index) const { return site_.ZoneIds.at(index); }
  // Counts the journal entries for the object with that code.
  std::size_t Events(LONG objectId, LONG code) const {
    return driver_->Recorder().CountEvents(objectId, code);
  }
  // Returns the command texts in queue order; nothing takes them, because the worker is not
  // started.
  std::vector<std::string> Queued() {
    std::vector<std::string> texts;
    for (const TCommand& command : driver_->Instance().CommandQueue().Entries())
      texts.push_back(command.CommandText);
    return texts;
  }
  // A list of events of the first device, each carrying its number (two digits) as its second, to
  // tell them apart in the journal.
  std::string NumberedEvents(std::initializer_list<int> numbers) const;
  // Answers the pull at the head of the queue with `reply`, as the worker would.
  void AnswerQueuedPull(const std::string& reply);
  // Each of the numbered events `first` to `last` is in the journal exactly once.
  void ExpectJournalledOnce(int first, int last) const;
  std::vector<std::filesystem::path> LogsFiles() const {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path() / "Logs"))
      files.push_back(entry.path());
    return files;
  }
  // The diagnostic log written from now on.
  std::string NewDiagnostics() const { return log_.Text().substr(logMark_); }
  // Call this before a post, so that NewDiagnostics shows only what that post wrote to the log.
  void MarkDiagnostics() { logMark_ = log_.Text().size(); }

  DiagnosticLogFolder log_;
  TempFolder folder_;
  ManualClock clock_;
  SiteLayout layout_;
  SiteDatabase site_;
  std::unique_ptr<HostedDriver> driver_;
  std::size_t logMark_ = 0;
};

// The cases run in order on the same device, and each starts from the state the previous one left.
// For example, "Norm" keeps the kNotGuarded left by the OnGuard removal. A Failure with add="yes"
// is treated as removed and returns the device to kGuarded.
TEST_F(HostedNotificationTest, DeviceStatesReachTheNodesTheirZoneAndTheJournal) {
  struct Case {
    const char* description;
    std::string state;
    std::size_t device;
    LONG hostState;
    std::optional<LONG> event;  // posted for the device
  };
  const std::string uid0 = layout_.Devices[0].Uid;
  const std::string uid2 = layout_.Devices[2].Uid;
  const Case cases[] = {
      {"a fire state appears: state 4, event 130",
       R"(<state deviceUID=")" + uid0 + R"(" stateCode="Fire" add="1" stateID="130"/>)", 0,
       host_state::kAlarm, 130},
      {"it goes away: state 34, event 130 + 255",
       R"(<state deviceUID=")" + uid0 + R"(" stateCode="Fire" add="0" stateID="130"/>)", 0,
       host_state::kGuarded, 385},
      {"braces around the UID are ignored; a failure gives 5",
       R"(<state deviceUID="{)" + uid0 + R"(}" stateCode="Failure" add="1"/>)", 0,
       host_state::kMalfunction, std::nullopt},
      {"OnGuard added is 34 whatever its definition says",
       R"(<state deviceUID=")" + uid0 + R"(" stateCode="OnGuard" add="1" stateID="100"/>)", 0,
       host_state::kGuarded, std::nullopt},
      {"OnGuard removed is 1; stateID 240 posts nothing",
       R"(<state deviceUID=")" + uid0 + R"(" stateCode="OnGuard" add="0" stateID="240"/>)", 0,
       host_state::kNotGuarded, std::nullopt},
      {"a quiet class changes nothing",
       R"(<state deviceUID=")" + uid0 + R"(" stateCode="Norm" add="1"/>)", 0,
       host_state::kNotGuarded, std::nullopt},
      {"a negative state id is posted as it is",
       R"(<state deviceUID=")" + uid0 + R"(" stateCode="Failure" add="1" stateID="-5"/>)", 0,
       host_state::kMalfunction, -5},
      {"an add that is not a number means gone",
       R"(<state deviceUID=")" + uid0 + R"(" stateCode="Failure" add="yes"/>)", 0,
       host_state::kGuarded, std::nullopt},
      {"the definitions of the device's own type apply",
       R"(<state deviceUID=")" + uid2 + R"(" stateCode="Fire" add="1"/>)", 2, host_state::kAlarm,
       std::nullopt},
  };
  for (const Case& c : cases) {
    // Events are counted before and after each post, because earlier cases may already have posted
    // the same code for this device.
    const std::size_t before = c.event ? Events(Device(c.device), *c.event) : 0;
    ASSERT_EQ(Post(StatesDocument(c.state)), 200) << c.description;
    EXPECT_EQ(State(Device(c.device)), c.hostState) << c.description;
    if (c.event) {
      EXPECT_EQ(Events(Device(c.device), *c.event), before + 1) << c.description;
    }
  }
}

TEST_F(HostedNotificationTest, ADeviceStateSetsItsZoneToTheHighestStateOfTheZoneMembers) {
  const std::string uid0 = layout_.Devices[0].Uid;
  const std::string uid1 = layout_.Devices[1].Uid;
  ASSERT_EQ(Post(StatesDocument(R"(<state deviceUID=")" + uid0 +
                                R"(" stateCode="Failure" add="1"/><state deviceUID=")" + uid1 +
                                R"(" stateCode="OnGuard" add="1"/>)")),
            200);
  EXPECT_EQ(State(Device(0)), host_state::kMalfunction);
  EXPECT_EQ(State(Device(1)), host_state::kGuarded);
  EXPECT_EQ(State(Zone(0)), host_state::kGuarded) << "zone 7 shows the maximum of 5 and 34";
  // Zone 12 holds only device 2, which neither state touched, so its state was never written.
  EXPECT_EQ(State(Zone(1)), kStateNeverWritten) << "zone 12 has neither device";
}

// In StandardSite, device 3 hangs below device 1, so a state meant for children reaches it.
TEST_F(HostedNotificationTest, AStateThatAffectsChildrenReachesThem) {
  ASSERT_EQ(Post(StatesDocument(R"(<state deviceUID=")" + layout_.Devices[1].Uid +
                                R"(" stateCode="Smoke" add="1"/>)")),
            200);
  EXPECT_EQ(State(Device(1)), host_state::kWarning);
  EXPECT_EQ(State(Device(3)), host_state::kWarning) << "the child of device 1";
}

// The elements each lack one thing in turn: the UID, the stateCode, the element name, a known UID.
// Only the last is complete and names a device of the site. Two state changes follow from it: the
// device and its zone 7. The diagnostic text searched for is the one expected for a state from a
// device that is not in the site.
TEST_F(HostedNotificationTest, IncompleteAndUnknownStatesAreSkipped) {
  MarkDiagnostics();
  const std::size_t changes = driver_->Recorder().StateChanges();
  ASSERT_EQ(
      Post(StatesDocument(
          R"(<state stateCode="Fire" add="1"/>)"
          R"(<state deviceUID="AAAA0000-0000-0000-0000-000000000001" add="1"/>)"
          R"(<other deviceUID="AAAA0000-0000-0000-0000-000000000001" stateCode="Fire" add="1"/>)"
          R"(<state deviceUID="FFFF0000-0000-0000-0000-000000000009" stateCode="Fire" add="1"/>)"
          R"(<state deviceUID="AAAA0000-0000-0000-0000-000000000002" stateCode="Fire" add="1"/>)")),
      200);
  EXPECT_EQ(driver_->Recorder().StateChanges(), changes + 2)
      << "only the last element is applied: device 1 and its zone";
  EXPECT_EQ(State(Device(1)), host_state::kAlarm);
  EXPECT_NE(NewDiagnostics().find("Пришло состояние от неизвестного прибора"), std::string::npos);
}

// As in the device cases, these run in order on the same zones. Braces around a zone number are
// stripped, and a class the definitions do not know counts as guarded. Zone 99 is not in the site,
// so the final post only writes the diagnostic.
TEST_F(HostedNotificationTest, ZoneStatesReachTheZones) {
  struct Case {
    const char* description;
    std::string state;
    std::size_t zone;
    LONG hostState;
    std::optional<LONG> event;
  };
  const Case cases[] = {
      {"zone {7} is zone 7; a fire class gives 4 and the class id its event",
       R"(<zoneState zoneID="{7}" stateclassCode="Fire" add="1" stateclassID="130"/>)", 0,
       host_state::kAlarm, 130},
      {"a fire class that goes away gives 34 and 385",
       R"(<zoneState zoneID="7" stateclassCode="Fire" add="0" stateclassID="130"/>)", 0,
       host_state::kGuarded, 385},
      {"OnGuard that goes away gives 1",
       R"(<zoneState zoneID="12" stateclassCode="OnGuard" add="0"/>)", 1, host_state::kNotGuarded,
       std::nullopt},
      {"a quiet class changes nothing",
       R"(<zoneState zoneID="12" stateclassCode="Normal" add="1" stateclassID="5"/>)", 1,
       host_state::kNotGuarded, std::nullopt},
      {"an unknown class counts as guarded",
       R"(<zoneState zoneID="12" stateclassCode="Odd" add="1"/>)", 1, host_state::kGuarded,
       std::nullopt},
  };
  for (const Case& c : cases) {
    const std::size_t before = c.event ? Events(Zone(c.zone), *c.event) : 0;
    ASSERT_EQ(Post(ZoneStatesDocument(c.state)), 200) << c.description;
    EXPECT_EQ(State(Zone(c.zone)), c.hostState) << c.description;
    if (c.event) {
      EXPECT_EQ(Events(Zone(c.zone), *c.event), before + 1) << c.description;
    }
  }
  MarkDiagnostics();
  ASSERT_EQ(Post(ZoneStatesDocument(R"(<zoneState zoneID="99" stateclassCode="Fire" add="1"/>)")),
            200);
  EXPECT_NE(NewDiagnostics().find("Пришло состояние от неизвестной зоны"), std::string::npos);
}

// Each body is answered 500. Afterwards the recorder shows no new state change or event, and the
// command queue is still empty.
TEST_F(HostedNotificationTest, MalformedOrEmptyBodiesAreRefusedAndChangeNothing) {
  struct Case {
    const char* description;
    std::string body;
  };
  const Case cases[] = {
      {"no body", ""},
      {"not XML", "States"},
      {"an unclosed document", "<States><state deviceUID=\"x\" stateCode=\"Fire\" add=\"1\"/>"},
      {"two root elements", "<States/><States/>"},
      {"only a declaration", "<?xml version=\"1.0\"?>"},
      {"bytes that are not UTF-8 in a UTF-8 document",
       "<?xml version=\"1.0\" encoding=\"utf-8\"?><States a=\"\xFF\"/>"},
  };
  const std::size_t changes = driver_->Recorder().StateChanges();
  const std::size_t events = driver_->Recorder().Events().size();
  for (const Case& c : cases)
    EXPECT_EQ(Post(c.body), 500) << c.description;
  EXPECT_EQ(driver_->Recorder().StateChanges(), changes);
  EXPECT_EQ(driver_->Recorder().Events().size(), events);
  EXPECT_TRUE(Queued().empty());
}

// The GET carries no body and is refused. The PUT carries an empty States document and is served,
// so the method plays no part.
TEST_F(HostedNotificationTest, OtherMethodsWithoutBodyAreRefused) {
  httplib::Client client("127.0.0.1", layout_.PortServer);
  EXPECT_EQ(client.Get("/")->status, 500);
  EXPECT_EQ(client.Put("/", StatesDocument(""), "text/xml")->status, 200)
      << "a body is what counts, not the method";
}

// The first post declares a length one byte past the bound and is answered 413. The second,
// chunked, sends 1 MiB chunks until more than limit + 1 MiB has gone. That is 66 chunks: after 65
// chunks sent equals 65 MiB, which is not yet beyond the check. So the server must cut the upload
// off after the bound rather than wait for it to end.
TEST_F(HostedNotificationTest, BodiesBeyond64MiBAreRefusedWithoutBeingKept) {
  const std::size_t limit = NotificationServer::kMaxBodyBytes;
  EXPECT_EQ(limit, std::size_t{64} << 20);
  httplib::Client client("127.0.0.1", layout_.PortServer);
  const std::string tooLarge(limit + 1, ' ');
  const httplib::Result declared = client.Post("/", tooLarge, "text/xml");
  ASSERT_TRUE(declared);
  EXPECT_EQ(declared->status, 413) << "a declared length beyond the bound";

  // A chunked body announces no length: it is cut off once it passes the bound.
  std::size_t sent = 0;
  const httplib::Result chunked = client.Post(
      "/",
      [&](std::size_t, httplib::DataSink& sink) {
        // Built once and shared by every call of the provider.
        static const std::string chunk(1 << 20, ' ');
        if (sent > limit + chunk.size()) {
          sink.done();
          return true;
        }
        sent += chunk.size();
        // sink.write returns false once the connection is gone, which ends the upload early.
        return sink.write(chunk.data(), chunk.size());
      },
      "text/xml");
  ASSERT_TRUE(chunked);
  EXPECT_EQ(chunked->status, 413) << "a chunked body beyond the bound";
  EXPECT_EQ(Post(StatesDocument("")), 200) << "the server goes on serving";
}

// Roots other than the three handled ones, including a status message, are answered 200 and change
// no state. With logging off, they leave no dump.
TEST_F(HostedNotificationTest, AnyOtherRootOrAStatusMessageIsAcceptedAndIgnored) {
  const std::size_t changes = driver_->Recorder().StateChanges();
  EXPECT_EQ(Post(R"(<Notification Status="Connected"/>)"), 200);
  EXPECT_EQ(Post(R"(<Notification/>)"), 200);
  EXPECT_EQ(Post(R"(<Whatever><state deviceUID="x"/></Whatever>)"), 200);
  EXPECT_EQ(driver_->Recorder().StateChanges(), changes);
  EXPECT_TRUE(LogsFiles().empty()) << "logging is off";
}

// ---- Events ----

std::string Event(int number, const std::string& rawData, const std::string& extra,
                  const std::string& time = "05.03.2024 17:08:09") {
  // Extra attributes are appended as given. The default time, 05.03.2024 17:08:09, is the one
  // EventsArePostedWithTheirComposedCodeAndTime expects in the journal.
  return "<event IDEvents=\"" + std::to_string(number) + "\" DT=\"" + time + "\" EventRawData=\"" +
         rawData + "\" " + extra + "/>";
}

// First byte 0x38, second (characters 16-17) 0x04.
constexpr const char* kRaw3804 = "38 00 00 00 00 04 00 00";

// Each event's seconds equal its number, so event 17 is stamped 17:08:17. ExpectJournalledOnce
// finds events by that time, which is why the numbers need two digits.
std::string HostedNotificationTest::NumberedEvents(std::initializer_list<int> numbers) const {
  const std::string device0 = "IDDevices=\"" + layout_.Devices[0].Uid + "\"";
  std::string list;
  for (const int number : numbers)
    list += Event(number, kRaw3804, device0, "05.03.2024 17:08:" + std::to_string(number));
  return EventsDocument(list);
}

// The queue is cleared before the reply is handled, so any command the reply queues, such as a
// repeated pull, stays visible to the test.
void HostedNotificationTest::AnswerQueuedPull(const std::string& reply) {
  const std::vector<std::string> queued = Queued();
  ASSERT_FALSE(queued.empty());
  driver_->Instance().CommandQueue().Clear();  // as the worker takes it
  driver_->Instance().HandleReply(reply, queued.front(), false, 0);
}

// Finds an event by device 0 and the time NumberedEvents gave it. A count of 2 would mean a
// repeated pull journalled it twice.
void HostedNotificationTest::ExpectJournalledOnce(int first, int last) const {
  const auto journal = driver_->Recorder().Events();
  for (int second = first; second <= last; ++second) {
    logging::LocalDateTime time{2024, 3, 5, 17, 8, second, 0};
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                            [&](const host::storage::JournalEntry& entry) {
                              return entry.objectId == Device(0) &&
                                     entry.eventTime == ToAutomationDate(time);
                            }),
              1)
        << "event " << second;
  }
}
// Used where the code comes from the EventDesc, such as 376 or 121, rather than from the bytes.
constexpr const char* kRawZero = "00 00 00 00 00 00 00 00";

// Each case looks only at what its own post added for the object in question. For the detector,
// 0x3804000D puts 0x38 and 0x04 from the raw data in the top two bytes and the detector's type
// code 13 (0x0D) in the lowest. The unlisted type has no code, which leaves 0x38040000.
TEST_F(HostedNotificationTest, EventsArePostedWithTheirComposedCodeAndTime) {
  struct Case {
    const char* description;
    std::string event;
    LONG objectId;
    std::optional<LONG> code;  // nullopt: nothing is posted for the object
  };
  const std::string device0 = "IDDevices=\"" + layout_.Devices[0].Uid + "\"";
  // The braces around this UID show they are stripped from IDDevices too.
  const std::string device2 = "IDDevices=\"{" + layout_.Devices[2].Uid + "}\"";
  const Case cases[] = {
      {"a detector's type code completes a known code", Event(11, kRaw3804, device0), Device(0),
       0x3804000D},
      {"a type without a code gives the bytes alone", Event(12, kRaw3804, device2), Device(2),
       0x38040000},
      {"a first byte of 0x8A is negative and never posted",
       Event(13, "8A 00 00 00 00 04 00 00", device0), Device(0), std::nullopt},
      {"the device may be named by IDDevicesSource when IDDevices is empty",
       Event(14, kRaw3804, "IDDevices=\"\" IDDevicesSource=\"" + layout_.Devices[0].Uid + "\""),
       Device(0), 0x3804000D},
      {"the link to a device returns: 376",
       Event(15, kRawZero, device0 + " EventDesc=\"Соединение с прибором восстановлено\""),
       Device(0), 376},
      {"a zone named by the event gets it too, without a type code",
       Event(16, kRaw3804, device0 + " IDZones=\"7\""), Zone(0), 0x38040000},
  };
  for (const Case& c : cases) {
    // One event can post for several objects, as in the zone case, so the new entries are found by
    // diffing the journal and then searching by object.
    const auto before = driver_->Recorder().Events();
    ASSERT_EQ(Post(EventsDocument(c.event)), 200) << c.description;
    const auto after = driver_->Recorder().Events();
    std::vector<host::storage::JournalEntry> posted(after.begin() + before.size(), after.end());
    const auto forObject = std::find_if(posted.begin(), posted.end(), [&](const auto& entry) {
      return entry.objectId == c.objectId;
    });
    if (!c.code) {
      EXPECT_EQ(forObject, posted.end()) << c.description;
      continue;
    }
    ASSERT_NE(forObject, posted.end()) << c.description;
    EXPECT_EQ(forObject->code, *c.code) << c.description;
    // DT is read day first: "05.03.2024" becomes 5 March.
    logging::LocalDateTime time;
    time.year = 2024;
    time.month = 3;
    time.day = 5;
    time.hour = 17;
    time.minute = 8;
    time.second = 9;
    EXPECT_DOUBLE_EQ(forObject->eventTime, ToAutomationDate(time)) << c.description;
  }
}

// The journal time must fall between two readings of the current time, taken just before and just
// after the post.
TEST_F(HostedNotificationTest, AnUnreadableEventTimeIsNow) {
  const DATE before = NowAsAutomationDate();
  ASSERT_EQ(Post(EventsDocument(
                Event(20, kRaw3804, "IDDevices=\"" + layout_.Devices[0].Uid + "\"", "yesterday"))),
            200);
  const DATE after = NowAsAutomationDate();
  const auto events = driver_->Recorder().Events();
  ASSERT_FALSE(events.empty());
  EXPECT_GE(events.back().eventTime, before);
  EXPECT_LE(events.back().eventTime, after);
}

// The UID is in no site, yet every device and zone becomes kNoLink, and States then ZoneStates are
// queued. Because no object is named, no journal entry is written.
TEST_F(HostedNotificationTest, TheLossOfTheLinkToAnUnknownDeviceMarksEverythingAndAsksForStates) {
  const std::size_t events = driver_->Recorder().Events().size();
  ASSERT_EQ(Post(EventsDocument(Event(21, kRawZero,
                                      "IDDevices=\"FFFF0000-0000-0000-0000-000000000009\" "
                                      "EventDesc=\"Потеря связи с прибором\""))),
            200);
  for (LONG id : site_.DeviceIds)
    EXPECT_EQ(State(id), host_state::kNoLink) << "device " << id;
  for (LONG id : site_.ZoneIds)
    EXPECT_EQ(State(id), host_state::kNoLink) << "zone " << id;
  EXPECT_EQ(Queued(), (std::vector<std::string>{"States", "ZoneStates"}));
  EXPECT_EQ(driver_->Recorder().Events().size(), events) << "no item: nothing is posted";
}

// Every device is set to kGuarded before each case, so the marking shows on device 2, which the
// event does not name. number rises, so each case posts a new event number. The expected queue
// holds each pair of requests twice: once for the zone and once for the device.
TEST_F(HostedNotificationTest, AnEventNamingAZoneAndADeviceActsOnceForEach) {
  struct Case {
    const char* description;
    std::string eventDesc;
    LONG code;  // posted for the zone and for the device
    std::vector<std::string> queued;
    bool marked;  // every device and zone got state 2
  };
  const Case cases[] = {
      {"the link to a device is lost: twice marked, twice asked for the states",
       "Потеря связи с прибором",
       121,
       {"States", "ZoneStates", "States", "ZoneStates"},
       true},
      {"the link returns: twice asked for the states",
       "Соединение с прибором восстановлено",
       376,
       {"States", "ZoneStates", "States", "ZoneStates"},
       false},
  };
  int number = 60;
  for (const Case& c : cases) {
    driver_->Instance().CommandQueue().Clear();
    for (LONG id : site_.DeviceIds)
      driver_->Instance().SetObjectState(id, host_state::kGuarded, false);
    const std::size_t zoneEvents = Events(Zone(0), c.code);
    const std::size_t deviceEvents = Events(Device(0), c.code);
    ASSERT_EQ(Post(EventsDocument(Event(number++, kRawZero,
                                        "IDZones=\"7\" IDDevices=\"" + layout_.Devices[0].Uid +
                                            "\" EventDesc=\"" + c.eventDesc + "\""))),
              200)
        << c.description;
    EXPECT_EQ(Queued(), c.queued) << c.description;
    EXPECT_EQ(Events(Zone(0), c.code), zoneEvents + 1) << c.description;
    EXPECT_EQ(Events(Device(0), c.code), deviceEvents + 1) << c.description;
    EXPECT_EQ(State(Device(2)) == host_state::kNoLink, c.marked) << c.description;
  }
}

// The events name no device, so only their numbers count. LastMesID becomes 20, the number of the
// last event in the list, not the largest, and it is written to the database file.
TEST_F(HostedNotificationTest, APushedListLeavesTheLastNumberPersistedInTheHost) {
  ASSERT_EQ(Post(EventsDocument(Event(30, kRaw3804, "") + Event(10, kRaw3804, "") +
                                Event(20, kRaw3804, ""))),
            200);
  EXPECT_EQ(driver_->Instance().LastMesID(), 20) << "the third event's number, whatever the order";
  EXPECT_EQ(StoredRuntimeInt(site_.File, site_.DriverId, "LastMesID"), 20);
}

// The event with number "x" stops the parse. Event 41 after it is never journalled, and LastMesID
// stays at 40, the last event taken.
TEST_F(HostedNotificationTest, AnEventNumberThatIsNotANumberEndsTheList) {
  MarkDiagnostics();
  const std::string device0 = "IDDevices=\"" + layout_.Devices[0].Uid + "\"";
  const std::size_t before = Events(Device(0), 0x3804000D);
  ASSERT_EQ(
      Post(EventsDocument(Event(40, kRaw3804, device0) +
                          R"(<event IDEvents="x" DT="05.03.2024 17:08:09" EventRawData="38"/>)" +
                          Event(41, kRaw3804, device0))),
      200);
  EXPECT_EQ(Events(Device(0), 0x3804000D), before + 1) << "the first event only";
  EXPECT_EQ(driver_->Instance().LastMesID(), 40);
  EXPECT_NE(NewDiagnostics().find("Ошибка в разборе событий. Код ошибки "), std::string::npos);
}

// A journal that cannot be written (a full disk): the events it did not take are refused to the
// peer, LastMesID stays at the last one taken, and they are pulled again, one pull at a time,
// until the journal takes them; each reaches the journal once.
TEST_F(HostedNotificationTest, EventsTheJournalCannotTakeAreRefusedAndPulledAgainUntilTaken) {
  // The journal takes one entry and refuses the rest. Event 16 is taken and 17 and 18 are refused,
  // so the post gets 500, LastMesID stops at 16, and a pull from 16 is queued. Event 19 is refused
  // as well while 17 and 18 are still owed. The journal still refuses when the first pull is
  // answered, so the pull is queued again. Once the limit is lifted, the next answer takes 17 to
  // 19, and a push of 20 is then accepted.
  JournalTakesOnly(site_.File, 1);
  EXPECT_EQ(Post(NumberedEvents({16, 17, 18})), 500);
  EXPECT_EQ(driver_->Instance().LastMesID(), 16) << "the last event the journal took";
  EXPECT_EQ(StoredRuntimeInt(site_.File, site_.DriverId, "LastMesID"), 16);
  EXPECT_EQ(Queued(), (std::vector<std::string>{"Events:16:0"}));

  EXPECT_EQ(Post(NumberedEvents({19})), 500) << "nothing is taken past events still owed";
  EXPECT_EQ(Queued(), (std::vector<std::string>{"Events:16:0"})) << "one pull at a time";

  AnswerQueuedPull(NumberedEvents({17, 18, 19}));
  EXPECT_EQ(driver_->Instance().LastMesID(), 16);
  EXPECT_EQ(Queued(), (std::vector<std::string>{"Events:16:0"}))
      << "pulled again: a list was refused while the pull was under way";

  JournalTakesOnly(site_.File, std::nullopt);
  AnswerQueuedPull(NumberedEvents({17, 18, 19}));
  EXPECT_EQ(driver_->Instance().LastMesID(), 19);
  EXPECT_EQ(StoredRuntimeInt(site_.File, site_.DriverId, "LastMesID"), 19);
  EXPECT_TRUE(Queued().empty()) << "nothing owed any more";
  EXPECT_EQ(Post(NumberedEvents({20})), 200);
  EXPECT_EQ(driver_->Instance().LastMesID(), 20);

  ExpectJournalledOnce(16, 20);
}

// While the link was down the peer's pushes may have failed: after a link-up the driver takes no
// pushed list until it has pulled the journal from its stored number, so that a list taken
// meanwhile neither moves LastMesID past the missed events nor comes again with the pull.
TEST_F(HostedNotificationTest, AfterALinkUpPushedListsWaitForThePullOfWhatWasMissed) {
  // This replays a link-up: the link changes, the registry comes again, and the worker takes what
  // was queued. A push of 18 is refused and a pull from the stored 5 is queued. The LastEventID of
  // 18 adds no second pull while that one is under way. After the pull's answer, a pull from 18
  // follows, and an empty answer to it clears the queue before the push of 19 is taken.
  driver_->Instance().OnLinkChanged(true);
  driver_->Instance().HandleReply(kSiteDeviceRegistry, "DeviceRegistry", false, site_.DriverId);
  driver_->Instance().CommandQueue().Clear();  // as the worker takes the resynchronisation

  EXPECT_EQ(Post(NumberedEvents({18})), 500);
  EXPECT_EQ(Queued(), (std::vector<std::string>{"Events:5:0"}));
  driver_->Instance().HandleReply("18", "LastEventID", false, 0);
  EXPECT_EQ(Queued(), (std::vector<std::string>{"Events:5:0"})) << "one pull at a time";
  AnswerQueuedPull(NumberedEvents({16, 17, 18}));
  EXPECT_EQ(driver_->Instance().LastMesID(), 18);
  // The newest number asked for a pull of its own while the first was under way.
  EXPECT_EQ(Queued(), (std::vector<std::string>{"Events:18:0"}));
  AnswerQueuedPull(EventsDocument(""));
  EXPECT_TRUE(Queued().empty());
  EXPECT_EQ(Post(NumberedEvents({19})), 200);
  EXPECT_EQ(driver_->Instance().LastMesID(), 19);

  ExpectJournalledOnce(16, 19);
}

// The first three elements each lack one of IDEvents, DT or EventRawData, and the fourth has the
// wrong element name. None of them is journalled, and LastMesID stays at the 5 set up by the
// fixture.
TEST_F(HostedNotificationTest, IncompleteEventsAreSkipped) {
  const std::size_t events = driver_->Recorder().Events().size();
  const std::string device0 = "IDDevices=\"" + layout_.Devices[0].Uid + "\"";
  ASSERT_EQ(
      Post(EventsDocument(R"(<event DT="05.03.2024 17:08:09" EventRawData="38" )" + device0 + "/>" +
                          R"(<event IDEvents="50" EventRawData="38" )" + device0 + "/>" +
                          R"(<event IDEvents="51" DT="05.03.2024 17:08:09" )" + device0 + "/>" +
                          R"(<other IDEvents="52" DT="05.03.2024 17:08:09" EventRawData="38" )" +
                          device0 + "/>")),
      200);
  EXPECT_EQ(driver_->Recorder().Events().size(), events);
  EXPECT_EQ(driver_->Instance().LastMesID(), 5) << "unchanged";
}

// ---- The server itself ----

TEST_F(HostedNotificationTest, APortThatIsTakenPostsEvent3AndLeavesTheServerStopped) {
  // Another host takes the notification port; this instance restarts the server on it.
  httplib::Server other;
  // The other server also sets SO_REUSEADDR, so the port is still refused to the driver while that
  // server listens.
  other.set_socket_options([](socket_t sock) {
    const int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  const int taken = FreePort();
  ASSERT_TRUE(other.bind_to_port("0.0.0.0", taken));
  std::thread otherThread([&] { other.listen_after_bind(); });
  // Waits until the other server is accepting, so that RestartServer really meets a taken port.
  ASSERT_TRUE(Eventually([&] { return other.is_running(); }));

  // Event 3 is posted for the driver node when the server cannot take its port, and the server is
  // then left stopped.
  const std::size_t before = Events(site_.DriverId, 3);
  driver_->Link().RestartServer(driver_->Instance(), taken, layout_.Ip);
  EXPECT_EQ(Events(site_.DriverId, 3), before + 1);
  EXPECT_FALSE(driver_->Link().IsListening());

  other.stop();
  otherThread.join();
  // Once the other server has let the port go, the same call succeeds and the server serves
  // notifications again.
  driver_->Link().RestartServer(driver_->Instance(), taken, layout_.Ip);
  EXPECT_TRUE(driver_->Link().IsListening());
  EXPECT_EQ(PostNotification(taken, StatesDocument("")), 200);
}

// ---- With logging on ----

class LoggedNotificationTest : public HostedNotificationTest {
 protected:
  // The same setup with logging on, so notifications are dumped to the Logs folder.
  LoggedNotificationTest() : HostedNotificationTest(/*logging=*/true) {}
};

TEST_F(LoggedNotificationTest, EachNotificationIsDumpedUnderItsTimeStamp) {
  const std::string body = StatesDocument(R"(<state deviceUID=")" + layout_.Devices[0].Uid +
                                          R"(" stateCode="Fire" add="1"/>)");
  ASSERT_EQ(Post(body), 200);
  const std::vector<std::filesystem::path> files = LogsFiles();
  ASSERT_EQ(files.size(), 1u);
  const std::string name = files[0].filename().string();
  // "yyyy-mm-dd hh-nn-ss (zzz).xml": the shape, with a digit wherever the pattern has one.
  const std::string shape = "0000-00-00 00-00-00 (000).xml";
  ASSERT_EQ(name.size(), shape.size()) << name;
  // Where the shape has '0' the name must have a digit; every other character must match the shape
  // exactly.
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const bool digitWanted = shape[i] == '0';
    EXPECT_TRUE(digitWanted ? std::isdigit(static_cast<unsigned char>(name[i])) != 0
                            : name[i] == shape[i])
        << name;
  }
  const std::string dumped = ReadFile(files[0]);
  EXPECT_NE(dumped.find("<States>"), std::string::npos);
  EXPECT_NE(dumped.find(layout_.Devices[0].Uid), std::string::npos);
}

// clock_ does not move between the two posts, so both map to the same name from
// NotificationDumpName. The second dump replaces the first: "Failure" is in the file and "Fire" is
// not. Advancing the clock by 1 ms gives the next post a name of its own.
TEST_F(LoggedNotificationTest, NotificationsWithinOneMillisecondShareOneDumpTheLaterWins) {
  const std::string uid0 = layout_.Devices[0].Uid;
  const std::string fire =
      StatesDocument(R"(<state deviceUID=")" + uid0 + R"(" stateCode="Fire" add="1"/>)");
  const std::string failure =
      StatesDocument(R"(<state deviceUID=")" + uid0 + R"(" stateCode="Failure" add="1"/>)");
  ASSERT_EQ(Post(fire), 200);
  ASSERT_EQ(Post(failure), 200);
  const std::vector<std::filesystem::path> files = LogsFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].filename(), NotificationDumpName(clock_.LocalNow()));
  const std::string dumped = ReadFile(files[0]);
  EXPECT_NE(dumped.find("\"Failure\""), std::string::npos) << dumped;
  EXPECT_EQ(dumped.find("\"Fire\""), std::string::npos) << dumped;

  clock_.Advance(1ms);
  ASSERT_EQ(Post(fire), 200);
  EXPECT_EQ(LogsFiles().size(), 2u) << "a millisecond later, a dump of its own";
}

// Bodies answered 500 and the status message are not dumped. Any other root is accepted and
// dumped, which leaves one file.
TEST_F(LoggedNotificationTest, RefusedBodiesAndStatusMessagesAreNotDumped) {
  EXPECT_EQ(Post("not xml"), 500);
  EXPECT_EQ(Post(""), 500);
  EXPECT_EQ(Post(R"(<Notification Status="Connected"/>)"), 200);
  EXPECT_TRUE(LogsFiles().empty());
  EXPECT_EQ(Post("<Whatever/>"), 200);
  EXPECT_EQ(LogsFiles().size(), 1u) << "any other root is dumped";
}

}  // namespace
}  // namespace pyravex
