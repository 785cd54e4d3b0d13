#pragma once

#include <stdexcept>
#include <string>

#include "common/com/HResult.h"

namespace host {

// A failure that a host method reports to its caller: the HRESULT it returns and, in words, why.
// Thrown anywhere below the COM boundary; HostMethod turns it into the return value.
class HostError : public std::runtime_error {
 public:
  HostError(HRESULT code, const std::string& why) : std::runtime_error(why), code_(code) {}

  HRESULT Code() const { return code_; }

 private:
  HRESULT code_;
};

// A node id that is not (or no longer) in the tree the caller talks to.
inline HostError UnknownNode(long id) {
  return HostError(E_INVALIDARG, "node " + std::to_string(id) + " is not in the device tree");
}

}  // namespace host
