#pragma once

#include <string>

#include "common/com/Types.h"

namespace pyravex {

// One state that the FireSec integration client declares for one equipment type in its
// "DeviceRegistry" reply. `TypeGuid` is kept as sent (braces are not removed); `HostState` is -1
// for the quiet classes. Owned by the state definitions.
struct TDevStateItem {
  TDevStateItem(std::string typeGuid, std::string code, LONG stateId, LONG hostState,
                bool affectChildren)
      : TypeGuid(std::move(typeGuid)),
        Code(std::move(code)),
        StateId(stateId),
        HostState(hostState),
        AffectChildren(affectChildren) {}

  std::string TypeGuid;
  std::string Code;
  LONG StateId;
  LONG HostState;
  bool AffectChildren;
};

}  // namespace pyravex
