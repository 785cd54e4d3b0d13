#pragma once

#include <cstddef>
#include <vector>

namespace pyratune {

class TCustomNodeData;

// The nodes a configuration window has shown, in visiting order, and where the user stands in
// them: back and forward walk it like a browser's history. Entries are not owned; the window
// removes a node's entries before the node goes. UI thread only.
class NavigationHistory {
 public:
  // How many entries the back and forward drop-downs list.
  static constexpr int kMenuEntries = 6;

  // Records a visit: entries after the current one are dropped and `node` becomes the current
  // one. When the visit was announced as a history move (SkipNextVisit), nothing is recorded.
  void Visit(TCustomNodeData* node);
  // The next visit comes from moving through the history itself and is not recorded.
  void SkipNextVisit() { record_ = false; }
  // Records the next visit after all: the history move did not happen.
  void RecordNextVisit() { record_ = true; }

  bool CanGoBack() const { return !entries_.empty() && index_ > 0; }
  bool CanGoForward() const {
    return !entries_.empty() && index_ < static_cast<int>(entries_.size()) - 1;
  }
  // Moves the current position by `steps` (negative: back) after the target was shown.
  void Step(int steps) { index_ += steps; }
  // Makes `position` current.
  void MoveTo(int position) { index_ = position; }

  // Positions for the back drop-down: up to kMenuEntries before the current one, nearest last;
  // for the forward drop-down: up to kMenuEntries after it, nearest first. Empty when the current
  // position lies outside the history.
  std::vector<int> BackPositions() const;
  std::vector<int> ForwardPositions() const;

  // Removes every entry of `node`; the current position becomes the last entry.
  void Remove(const TCustomNodeData* node);
  void Clear();

  TCustomNodeData* At(int position) const;
  int Index() const { return index_; }
  std::size_t Size() const { return entries_.size(); }

 private:
  std::vector<TCustomNodeData*> entries_;
  int index_ = 0;
  bool record_ = true;
};

}  // namespace pyratune
