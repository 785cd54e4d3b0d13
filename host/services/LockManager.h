#pragma once

#include <memory>

#include "common/com/ComObject.h"
#include "common/host/Core.h"
#include "host/storage/LockTable.h"

namespace host::services {

// The lock manager of a core (IBLockProvider 3 on the core). Locks are kept in the database, so
// host processes sharing one file exclude each other; a lock of a process that has ended is
// dropped by the next request.
//   4 RequestLock(request, out id, out message, out granted): granted with a new id and an empty
//     message; when any holder (this core included) has the resource, granted is false, the id 0
//     and the message says so in Russian, e.g. "Устройства драйвера 268 уже заблокированы для
//     записи". A request the host does not understand is E_INVALIDARG.
//   5 ReleaseLock(id): releases a lock of this core; any other id is E_INVALIDARG.
// The core releases its remaining locks when it shuts down. Thread-safe through the database.
class LockManager : public com::ComObject<IBLockManager> {
 public:
  LockManager(std::shared_ptr<storage::HostDatabase> database, storage::LockTable::Owner owner)
      : locks_(std::move(database), std::move(owner)) {}

  HRESULT STDMETHODCALLTYPE Reserved3() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RequestLock(BSTR request, LONG* lockId, BSTR* message,
                                        VARIANT_BOOL* granted) override;
  HRESULT STDMETHODCALLTYPE ReleaseLock(LONG lockId) override;

  void ReleaseAll() { locks_.ReleaseAll(); }

 private:
  storage::LockTable locks_;
};

}  // namespace host::services
