// The event journal read against a target that records what it is asked to do, in order: which
// events are posted for which items, what the link texts trigger, and what happens to LastMesID.

#include "driver/protocol/EventList.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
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
    if (postsBeforeFailure_ && (*postsBeforeFailure_)-- == 0)
      throw std::runtime_error("the journal cannot be written");
    calls_.push_back("event " + std::to_string(objectId) + " " + std::to_string(eventCode));
  }
  void MarkAllNoLink() override { calls_.push_back("mark all unlinked"); }
  void RequestStates() override { calls_.push_back("request states"); }
  void SetLastMesID(LONG value) override { calls_.push_back("LastMesID " + std::to_string(value)); }
  void SaveLastMesID() override { calls_.push_back("save LastMesID"); }
  bool TakesPushedEvents() override { return true; }
  void PushedEventsNotStored() override { calls_.push_back("not stored"); }

  // The host takes this many posts, then fails every one.
  void FailAfterPosts(int posts) { postsBeforeFailure_ = posts; }

  const std::vector<std::string>& Calls() const { return calls_; }

 private:
  std::vector<std::string> calls_;
  std::optional<int> postsBeforeFailure_;
  const std::shared_ptr<const EquipmentRegistry> registry_ =
      std::make_shared<const EquipmentRegistry>(
          std::vector<TDevItem>{TDevItem("UID-1", kDetectorType, kDevice, "1\\1")},
          std::vector<TDevItem>{TDevItem("7", "zone", kZone, "7")});
  const std::shared_ptr<const StateDefinitionTable> definitions_ =
      std::make_shared<const StateDefinitionTable>();
};

// The calls a list makes on the target, and whether it was stored whole.
struct Parsed {
  std::vector<std::string> calls;
  bool stored;
};

Parsed Parse(const std::string& events, RecordingTarget target = {}) {
  pugi::xml_document document;
  LoadReplyDocument(document, "<Events>" + events + "</Events>");
  const bool stored = ParseEvents(target, document.document_element());
  return {target.Calls(), stored};
}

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
  const Case cases[] = {
      {"a coded event: the zone without a type code, then the device with it",
       Event("38 00 00 00 00 04", kZoneAndDevice),
       {zone + "939786240", device + "939786253", "LastMesID 5", "save LastMesID"}},
      {"the loss of the link to a device acts once for the zone and once for the device",
       Event(kZero, std::string(kZoneAndDevice) + R"( EventDesc="Потеря связи с прибором")"),
       {"mark all unlinked", "request states", zone + "121", "mark all unlinked", "request states",
        device + "121", "LastMesID 5", "save LastMesID"}},
      {"the return of the link",
       Event(kZero,
             std::string(kZoneAndDevice) + R"( EventDesc="Соединение с прибором восстановлено")"),
       {"request states", zone + "376", "request states", device + "376", "LastMesID 5",
        "save LastMesID"}},
      {"an unknown device still acts, but nothing is posted for it",
       Event(kZero, R"(IDDevices="UID-9" EventDesc="Соединение с прибором восстановлено")"),
       {"request states", "LastMesID 5", "save LastMesID"}},
      {"a zone the registry does not know is passed over; the device is still served",
       Event("38 00 00 00 00 04", R"(IDZones="8" IDDevices="UID-1")"),
       {device + "939786253", "LastMesID 5", "save LastMesID"}},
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
  target.FailAfterPosts(1);
  const Parsed parsed = Parse(numbered(5) + numbered(6) + numbered(7), target);
  EXPECT_EQ(parsed.calls, (std::vector<std::string>{device, "LastMesID 5", "save LastMesID"}));
  EXPECT_FALSE(parsed.stored);
}

TEST(EventListTest, AnEventNumberThatIsNotANumberEndsTheListAsTaken) {
  const Parsed parsed = Parse(
      R"(<event IDEvents="x" DT="05.03.2024 17:08:09" EventRawData="38" IDDevices="UID-1"/>)");
  EXPECT_TRUE(parsed.calls.empty());
  EXPECT_TRUE(parsed.stored) << "a pull would bring the same text";
}

}  // namespace
}  // namespace pyravex
