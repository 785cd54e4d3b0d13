#pragma once

#include <array>
#include <cstdint>
#include <mutex>

#include "common/com/Types.h"

namespace pyravex {

// The locks under which a group's (a zone's) maximum state is recomputed and written: reading the
// members and writing the maximum must not interleave with another recomputation of the same
// group, or the stale maximum of the slower one may be written last. Groups share a lock by their
// id's stripe, so that the connection threads recomputing different zones rarely wait for each
// other, with a fixed number of locks however large the site. Thread-safe.
class GroupLocks {
 public:
  std::mutex& For(LONG groupId) {
    return locks_[static_cast<std::uint32_t>(groupId) % locks_.size()];
  }

 private:
  std::array<std::mutex, 16> locks_;
};

}  // namespace pyravex
