// The event journal read against a target that records what it is asked to do, in order: which
// events are posted for which items, what the link texts trigger, and what happens to LastMesID.

#include "driver/protocol/EventList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "driver/protocol/ReplyDocument.h"
#include "tests/driver_protocol/RecordingTarget.h"

namespace pyravex {
namespace {

using testing_support::kDevice;
using testing_support::kZone;
using testing_support::RecordingTarget;

std::vector<std::string> Parse(const std::string& events, bool pulled) {
  pugi::xml_document document;
  LoadReplyDocument(document, "<Events>" + events + "</Events>");
  RecordingTarget target;
  ParseEvents(target, document.document_element(), pulled);
  return target.Calls();
}

std::string Event(const std::string& rawData, const std::string& items) {
  return R"(<event IDEvents="5" DT="05.03.2024 17:08:09" EventRawData=")" + rawData + "\" " +
         items + "/>";
}

constexpr const char* kZero = "00 00 00 00 00 00";
constexpr const char* kZoneAndDevice = R"(IDZones="7" IDDevices="{UID-1}")";

TEST(EventListTest, EachItemAnEventNamesIsPostedForAndActedOnInTurn) {
  struct Case {
    const char* description;
    std::string event;
    bool pulled;
    std::vector<std::string> calls;
  };
  const std::string zone = "event " + std::to_string(kZone) + " ";
  const std::string device = "event " + std::to_string(kDevice) + " ";
  const Case cases[] = {
      {"a coded event: the zone without a type code, then the device with it",
       Event("38 00 00 00 00 04", kZoneAndDevice),
       false,
       {"LastMesID 5", "save LastMesID", zone + "939786240", device + "939786253"}},
      {"the loss of the link to a device acts once for the zone and once for the device",
       Event(kZero, std::string(kZoneAndDevice) + R"( EventDesc="Потеря связи с прибором")"),
       false,
       {"LastMesID 5", "save LastMesID", "mark all unlinked", "request states", zone + "121",
        "mark all unlinked", "request states", device + "121"}},
      {"the return of the link, pulled: the number stays",
       Event(kZero,
             std::string(kZoneAndDevice) + R"( EventDesc="Соединение с прибором восстановлено")"),
       true,
       {"request states", zone + "376", "request states", device + "376"}},
      {"an unknown device still acts, but nothing is posted for it",
       Event(kZero, R"(IDDevices="UID-9" EventDesc="Соединение с прибором восстановлено")"),
       true,
       {"request states"}},
      {"a zone the registry does not know is passed over; the device is still served",
       Event("38 00 00 00 00 04", R"(IDZones="8" IDDevices="UID-1")"),
       true,
       {device + "939786253"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Parse(c.event, c.pulled), c.calls) << c.description;
}

}  // namespace
}  // namespace pyravex
