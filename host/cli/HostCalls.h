#pragma once

#include <string>
#include <string_view>

#include "common/com/HResult.h"
#include "host/base/HostMethod.h"
#include "host/cli/Commands.h"
#include "host/core/HostCore.h"
#include "host/run/ControlSocket.h"

namespace host::cli {

// A command's call into the core: a failure becomes a CommandError naming the call and the reason
// the host gave.
inline void CheckCall(HRESULT hr, std::string_view call) {
  if (SUCCEEDED(hr))
    return;
  const std::string why = LastHostError();
  throw CommandError(std::string(call) + " failed: " + (why.empty() ? com::HResultText(hr) : why));
}

// Opens a core on a database that no running host holds, for a command that edits its tree;
// `edit` says what the command does ("provisioning its tree").
inline com::ComPtr<core::HostCore> OpenIdleCore(const std::string& database,
                                                std::string_view edit) {
  if (run::IsHostRunning(database))
    throw CommandError("a host is running on " + database + "; stop it before " +
                       std::string(edit));
  core::HostCoreOptions options;
  options.database = database;
  return core::HostCore::Open(options);
}

}  // namespace host::cli
