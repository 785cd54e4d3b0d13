/*
 * Maps the COM lock calls onto the database lock table. A request is parsed into a resource key
 * and acquired with its own text stored alongside it; the outcome fills three out arguments, and a
 * release goes by lock id.
 */
#include "host/services/LockManager.h"

#include "host/base/HostMethod.h"
#include "host/services/LockRequest.h"

namespace host::services {

HRESULT LockManager::RequestLock(BSTR request, LONG* lockId, BSTR* message, VARIANT_BOOL* granted) {
  return HostMethod([&] {
    auto& idOut = OutArgument(lockId);
    auto& messageOut = OutArgument(message);
    auto& grantedOut = OutArgument(granted);
    // The refusal values are written first, so the out arguments are defined even when parsing
    // throws.
    idOut = 0;
    messageOut = nullptr;
    grantedOut = VARIANT_FALSE;
    const std::string text = com::BstrToUtf8(request);
    const LockRequest parsed = ParseLockRequest(text);
    // The full request text is stored with the lock.
    const auto taken = locks_.TryAcquire(parsed.Resource(), text);
    if (!taken) {
      messageOut = com::Utf8ToBstr(parsed.HeldMessage());
      return;
    }
    idOut = static_cast<LONG>(*taken);
    // A success gets an empty string rather than a null BSTR.
    messageOut = com::Utf8ToBstr("");
    grantedOut = VARIANT_TRUE;
  });
}

HRESULT LockManager::ReleaseLock(LONG lockId) {
  return HostMethod([&] {
    if (!locks_.Release(lockId))
      throw HostError(E_INVALIDARG, "lock " + std::to_string(lockId) + " is not held here");
  });
}

}  // namespace host::services
