#include "peer/Journal.h"

#include <algorithm>

namespace peer {

const JournalEvent& Journal::Append(JournalEvent event) {
  event.Number = ++lastNumber_;
  events_.push_back(std::move(event));
  while (events_.size() > capacity_)
    events_.pop_front();
  return events_.back();
}

std::vector<JournalEvent> Journal::After(std::uint32_t number, std::size_t limit) const {
  // Numbers rise along the deque, so the first newer event is found by binary search.
  auto first = std::upper_bound(
      events_.begin(), events_.end(), number,
      [](std::uint32_t value, const JournalEvent& event) { return value < event.Number; });
  std::vector<JournalEvent> result;
  for (auto it = first; it != events_.end() && (limit == 0 || result.size() < limit); ++it)
    result.push_back(*it);
  return result;
}

}  // namespace peer
