#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace peer {

// One entry of the simulated event journal.
struct JournalEvent {
  std::uint32_t Number = 0;  // given by the journal: 1, 2, 3, ...
  std::chrono::system_clock::time_point Time;
  std::uint8_t ClassByte = 0;   // first byte of the raw data
  std::uint8_t DetailByte = 0;  // sixth byte of the raw data
  std::string Description;
  std::string DeviceUid;    // empty when the event names no device
  std::optional<int> Zone;  // the zone the event names, if any
};

// The event journal: numbers rise by one from 1 and are never reused. Only the newest `capacity`
// events are kept, as the integration client's own journal is bounded; a request for events older
// than that gets those still kept. Not synchronised: its owner locks around every call.
class Journal {
 public:
  explicit Journal(std::size_t capacity = 10000) : capacity_(capacity) {}

  // Numbers the event and keeps it; returns the stored event.
  const JournalEvent& Append(JournalEvent event);

  // The newest number; 0 while the journal is empty.
  std::uint32_t LastNumber() const { return lastNumber_; }

  // The kept events numbered above `number`, oldest first, at most `limit` of them (0: no limit).
  std::vector<JournalEvent> After(std::uint32_t number, std::size_t limit) const;

 private:
  std::size_t capacity_;
  std::deque<JournalEvent> events_;
  std::uint32_t lastNumber_ = 0;
};

}  // namespace peer
