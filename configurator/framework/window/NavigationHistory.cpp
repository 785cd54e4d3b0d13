/*
 * Keeps visited nodes with a current index. Visit cuts the entries after the current one and
 * appends, while Step and MoveTo reposition for history moves. The record flag makes the visit
 * those moves cause go unrecorded.
 */
#include "configurator/framework/window/NavigationHistory.h"

#include <algorithm>

namespace pyratune {

void NavigationHistory::Visit(TCustomNodeData* node) {
  // Re-arms recording, so each SkipNextVisit suppresses exactly one visit.
  if (!record_) {
    record_ = true;
    return;
  }
  // Example: [A, B, C] at index 1, visiting D gives [A, B, D] at index 2.
  if (!entries_.empty() && index_ >= 0 && index_ < static_cast<int>(entries_.size()))
    entries_.resize(index_ + 1);
  entries_.push_back(node);
  index_ = static_cast<int>(entries_.size()) - 1;
}

std::vector<int> NavigationHistory::BackPositions() const {
  std::vector<int> positions;
  if (index_ < 0 || index_ >= static_cast<int>(entries_.size()))
    return positions;
  // Example: index 8 gives positions 2 to 7.
  for (int position = std::max(0, index_ - kMenuEntries); position < index_; ++position)
    positions.push_back(position);
  return positions;
}

std::vector<int> NavigationHistory::ForwardPositions() const {
  std::vector<int> positions;
  if (index_ < 0 || index_ >= static_cast<int>(entries_.size()))
    return positions;
  const int last = std::min(static_cast<int>(entries_.size()) - 1, index_ + kMenuEntries);
  for (int position = index_ + 1; position <= last; ++position)
    positions.push_back(position);
  return positions;
}

void NavigationHistory::Remove(const TCustomNodeData* node) {
  std::erase(entries_, node);
  // With every entry gone the index becomes -1, so both drop-downs come back empty.
  index_ = static_cast<int>(entries_.size()) - 1;
}

void NavigationHistory::Clear() {
  entries_.clear();
  index_ = 0;
  record_ = true;
}

TCustomNodeData* NavigationHistory::At(int position) const {
  if (position < 0 || position >= static_cast<int>(entries_.size()))
    return nullptr;
  return entries_[position];
}

}  // namespace pyratune
