#pragma once

#include <algorithm>
#include <mutex>
#include <vector>

#include "common/com/ComPtr.h"

namespace pyravex {

// A list of interface references with its own lock, so that one thread may add while another
// walks it. Walks go over a snapshot: calls into the listed objects never run under the lock.
template <class I>
class InterfaceList {
 public:
  void Add(com::ComPtr<I> item) {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(item));
  }

  // The entries as they stand now, in insertion order.
  std::vector<com::ComPtr<I>> Snapshot() const {
    std::lock_guard lock(mutex_);
    return items_;
  }

  // Removes the first entry that is `item`; false when it is not listed.
  bool Remove(const com::ComPtr<I>& item) {
    com::ComPtr<I> released;  // the last reference may go outside the lock
    std::lock_guard lock(mutex_);
    const auto found = std::find(items_.begin(), items_.end(), item);
    if (found == items_.end())
      return false;
    released = std::move(*found);
    items_.erase(found);
    return true;
  }

  void Clear() {
    std::vector<com::ComPtr<I>> released;
    std::lock_guard lock(mutex_);
    released.swap(items_);
  }

  std::size_t Count() const {
    std::lock_guard lock(mutex_);
    return items_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<com::ComPtr<I>> items_;  // guarded by mutex_
};

}  // namespace pyravex
