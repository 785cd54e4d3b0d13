// The event journal read against a target that records what it is asked to do, in order: which
// events are posted for which items, what the link texts trigger, and what happens to LastMesID.

#include "driver/protocol/EventList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "driver/protocol/NotificationTarget.h"
#include "driver/protocol/ReplyDocument.h"

namespace pyravex {
namespace {

constexpr const char* kDetectorType = "BB9D5B8A-471C-44DF-B000-EBA097B6059F";  // type code 13
constexpr LONG kDevice = 10;
constexpr LONG kZone = 70;

// Records every call as a line of text; the detector "UID-1" and zone 7 are its registry.
class RecordingTarget final : public NotificationTarget {
 public:
  std::shared_ptr<const EquipmentRegistry> Registry() const override { return registry_; }
  std::shared_ptr<const StateDefinitionTable> StateDefinitions() const override {
    return definitions_;
  }
  void SetObjectState(LONG objectId, LONG hostState, bool) override {
    calls_.push_back("state " + std::to_string(objectId) + " " + std::to_string(hostState));
  }
  void PostEvent(LONG objectId, LONG eventCode, DATE) override {
    calls_.push_back("event " + std::to_string(objectId) + " " + std::to_string(eventCode));
  }
  void MarkAllNoLink() override { calls_.push_back("mark all unlinked"); }
  void RequestStates() override { calls_.push_back("request states"); }
  void SetLastMesID(LONG value) override { calls_.push_back("LastMesID " + std::to_string(value)); }
  void SaveLastMesID() override { calls_.push_back("save LastMesID"); }

  const std::vector<std::string>& Calls() const { return calls_; }

 private:
  std::vector<std::string> calls_;
  const std::shared_ptr<const EquipmentRegistry> registry_ =
      std::make_shared<const EquipmentRegistry>(
          std::vector<TDevItem>{TDevItem("UID-1", kDetectorType, kDevice, "1\\1")},
          std::vector<TDevItem>{TDevItem("7", "zone", kZone, "7")});
  const std::shared_ptr<const StateDefinitionTable> definitions_ =
      std::make_shared<const StateDefinitionTable>();
};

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
