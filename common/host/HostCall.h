#pragma once

#include <string>
#include <string_view>

#include "common/com/HResult.h"
#include "common/log/TracedException.h"

namespace host {

// A host call that returned a failure HRESULT. It records where it was raised, for the
// exception logger.
class HostCallError : public logging::TracedException {
 public:
  HostCallError(HRESULT code, std::string_view call)
      : TracedException(std::string(call) + " failed: " + com::HResultText(code)), code_(code) {}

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
