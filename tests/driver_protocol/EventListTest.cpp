// The event journal read against a target that records what it is asked to do, in order: which
// events are posted for which items, what the link texts trigger, and what happens to LastMesID.

#include "driver/protocol/EventList.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/protocol/ReplyDocument.h"
#include "tests/driver_protocol/RecordingTarget.h"

namespace pyravex {
namespace {

using testing_support::kDevice;
using testing_support::kZone;
using testing_support::RecordingTarget;

// The calls a list makes on the target, and whether it was stored whole.
struct Parsed {
  std::vector<std::string> calls;
  bool stored;
};

// Wraps the given event elements in an Events root, so Parse("") is an empty journal; the target
// is taken by value, so each call records into its own copy and returns those calls with the
// result of ParseEvents.
Parsed Parse(const std::string& events, RecordingTarget target = {}) {
  pugi::xml_document document;
  LoadReplyDocument(document, "<Events>" + events + "</Events>");
  const bool stored = ParseEvents(target, document.document_element());
  return {target.Calls(), stored};
}

// Every event built here carries number 5, which is why each case ends by saving and then setting
// LastMesID 5 after all of its item calls.
std::string Event(const std::string& rawData, const std::string& items) {
  return R"(<event IDEvents="5" DT="05.03.2024 17:08:09" EventRawData=")" + rawData + "\" " +
         items + "/>";
}

constexpr const char* kZero = "00 00 00 00 00 00";
constexpr const char* kZoneAndDevice = R"(IDZones="7" IDDevices="{UID-1}")";

TEST(EventListTest, EachItemAnEventNamesIsPostedForAndActedOnInTurnThenItsNumberIsTaken) {
  struct Case {
    const char* description;
    std::string event;
    std::vector<std::string> calls;
  };
  const std::string zone = "event " + std::to_string(kZone) + " ";
  const std::string device = "event " + std::to_string(kDevice) + " ";
  // Traces: bytes 0x38 0x04 give 0x38040000 = 939786240 for the zone, and with the detector's type
  // code 13 added, 0x3804000D = 939786253 for the device. The braced {UID-1} still reaches
  // kDevice, although the registry itself treats braces as other text, so the journal drops them
  // before the lookup. The link events act for each named item, zone first, before each post.
  const Case cases[] = {
      {"a coded event: the zone without a type code, then the device with it",
       Event("38 00 00 00 00 04", kZoneAndDevice),
       {zone + "939786240", device + "939786253", "save LastMesID 5", "LastMesID 5"}},
      {"the loss of the link to a device acts once for the zone and once for the device",
       Event(kZero, std::string(kZoneAndDevice) + R"( EventDesc="Потеря связи с прибором")"),
       {"mark all unlinked", "request states", zone + "121", "mark all unlinked", "request states",
        device + "121", "save LastMesID 5", "LastMesID 5"}},
      {"the return of the link",
       Event(kZero,
             std::string(kZoneAndDevice) + R"( EventDesc="Соединение с прибором восстановлено")"),
       {"request states", zone + "376", "request states", device + "376", "save LastMesID 5",
        "LastMesID 5"}},
      {"an unknown device still acts, but nothing is posted for it",
       Event(kZero, R"(IDDevices="UID-9" EventDesc="Соединение с прибором восстановлено")"),
       {"request states", "save LastMesID 5", "LastMesID 5"}},
      {"a zone the registry does not know is passed over; the device is still served",
       Event("38 00 00 00 00 04", R"(IDZones="8" IDDevices="UID-1")"),
       {device + "939786253", "save LastMesID 5", "LastMesID 5"}},
  };
  for (const Case& c : cases) {
    const Parsed parsed = Parse(c.event);
    EXPECT_EQ(parsed.calls, c.calls) << c.description;
    EXPECT_TRUE(parsed.stored) << c.description;
  }
}

TEST(EventListTest, AHostThatFailsEndsTheListBeforeTheNumberOfTheEventItDidNotTake) {
  const std::string device = "event " + std::to_string(kDevice) + " 939786253";
  const auto numbered = [](int number) {
    return "<event IDEvents=\"" + std::to_string(number) +
           R"(" DT="05.03.2024 17:08:09" EventRawData="38 00 00 00 00 04" IDDevices="UID-1"/>)";
  };
  RecordingTarget target;
  // One post is let through: event 5 is posted and its number saved, then the post for event 6
  // throws, so neither 6 nor 7 is taken and ParseEvents reports false instead of throwing.
  target.FailAfterPosts(1);
  const Parsed parsed = Parse(numbered(5) + numbered(6) + numbered(7), target);
  EXPECT_EQ(parsed.calls, (std::vector<std::string>{device, "save LastMesID 5", "LastMesID 5"}));
  EXPECT_FALSE(parsed.stored);
}

TEST(EventListTest, AnEventNumberThatIsNotANumberEndsTheListAsTaken) {
  // An unreadable event number stops the list before any post, yet the list counts as stored,
  // because pulling the journal again would return the same text.
  const Parsed parsed = Parse(
      R"(<event IDEvents="x" DT="05.03.2024 17:08:09" EventRawData="38" IDDevices="UID-1"/>)");
  EXPECT_TRUE(parsed.calls.empty());
  EXPECT_TRUE(parsed.stored) << "a pull would bring the same text";
}

}  // namespace
}  // namespace pyravex
