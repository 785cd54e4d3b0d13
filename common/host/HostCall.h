#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "common/com/HResult.h"

namespace host {

// A host call that returned a failure HRESULT.
class HostCallError : public std::runtime_error {
 public:
  HostCallError(HRESULT code, std::string_view call)
      : std::runtime_error(std::string(call) + " failed: " + com::HResultText(code)), code_(code) {}

  HRESULT Code() const { return code_; }

 private:
  HRESULT code_;
};

// Every call into the host goes through this: a failure becomes an exception naming the call
// ("IBSubDevice.SetState"), so that callers handle errors at the depth where they can.
inline void CheckHost(HRESULT hr, std::string_view call) {
  if (FAILED(hr))
    throw HostCallError(hr, call);
}

}  // namespace host
