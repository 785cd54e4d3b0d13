#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/protocol/NotificationTarget.h"

// A notification target for the protocol's tests: it records what it is asked to do.
namespace pyravex::testing_support {

inline constexpr const char* kDetectorType = "BB9D5B8A-471C-44DF-B000-EBA097B6059F";  // type 13
inline constexpr LONG kDevice = 10;
inline constexpr LONG kZone = 70;

// Records each state written as a line of text, and the end of its batch.
class RecordingBatch final : public StateBatch {
 public:
  explicit RecordingBatch(std::vector<std::string>& calls) : calls_(calls) {}
  void SetObjectState(LONG objectId, LONG hostState, bool) override {
    calls_.push_back("state " + std::to_string(objectId) + " " + std::to_string(hostState));
  }
  void Finish() override { calls_.push_back("states done"); }

 private:
  std::vector<std::string>& calls_;
};

// Records every call as a line of text; the detector "UID-1" and zone 7 are its registry.
class RecordingTarget final : public NotificationTarget {
 public:
  std::shared_ptr<const EquipmentRegistry> Registry() const override { return registry_; }
  std::shared_ptr<const StateDefinitionTable> StateDefinitions() const override {
    return definitions_;
  }
  std::unique_ptr<StateBatch> BeginStates() override {
    return std::make_unique<RecordingBatch>(calls_);
  }
  void PostEvent(LONG objectId, LONG eventCode, DATE) override {
    if (postsBeforeFailure_ && (*postsBeforeFailure_)-- == 0)
      throw std::runtime_error("the journal cannot be written");
    calls_.push_back("event " + std::to_string(objectId) + " " + std::to_string(eventCode));
  }
  void MarkAllNoLink() override { calls_.push_back("mark all unlinked"); }
  void RequestStates() override { calls_.push_back("request states"); }
  void SetLastMesID(LONG value) override { calls_.push_back("LastMesID " + std::to_string(value)); }
  void SaveLastMesID(LONG value) override {
    calls_.push_back("save LastMesID " + std::to_string(value));
  }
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

}  // namespace pyravex::testing_support
