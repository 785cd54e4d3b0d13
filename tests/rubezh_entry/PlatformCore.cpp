/*
 * Each method checks the test's flags on the object first, then either forwards to the wrapped
 * real core or builds a small answer of its own. QueryInterface hides IBVersionInfo only when
 * Version is nullopt and VersionFails is false. That way a test that makes the version call fail
 * still reaches GetVersion and gets E_FAIL.
 */
#include "tests/rubezh_entry/PlatformCore.h"

#include "common/com/Bstr.h"
#include "host/services/DatabaseState.h"

namespace pyratune::entry_testing {

HRESULT PlatformCore::QueryInterface(REFIID iid, void** object) {
  if (iid == IBVersionInfo::Iid && !Version && !VersionFails) {
    if (object)
      *object = nullptr;
    return E_NOINTERFACE;
  }
  return ComObject::QueryInterface(iid, object);
}

HRESULT PlatformCore::GetDatabaseState(IBDatabaseState** state) {
  if (DatabaseStateFails)
    return E_FAIL;
  if (DatabaseConnected)
    return core_->GetDatabaseState(state);
  // When the database is reported as disconnected, a new DatabaseState built with false is handed
  // out in place of the real core's.
  if (!state)
    return E_POINTER;
  *state = com::MakeCom<host::services::DatabaseState>(false).Detach();
  return S_OK;
}

HRESULT PlatformCore::GetDeviceTree(IBDeviceTree** tree) {
  return DeviceTreeFails ? E_FAIL : core_->GetDeviceTree(tree);
}

HRESULT PlatformCore::GetVersion(BSTR* version) {
  if (VersionFails)
    return E_FAIL;
  if (!version)
    return E_POINTER;
  *version = com::Utf8ToBstr(Version.value_or(""));
  return S_OK;
}

}  // namespace pyratune::entry_testing
