#pragma once

#include <string>
#include <string_view>

#include "common/com/HResult.h"
#include "host/base/HostMethod.h"
#include "host/cli/Commands.h"

namespace host::cli {

// A command's call into the core: a failure becomes a CommandError naming the call and the reason
// the host gave.
inline void CheckCall(HRESULT hr, std::string_view call) {
  if (SUCCEEDED(hr))
    return;
  const std::string why = LastHostError();
  throw CommandError(std::string(call) + " failed: " + (why.empty() ? com::HResultText(hr) : why));
}

}  // namespace host::cli
