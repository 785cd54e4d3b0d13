#pragma once

#include <string>
#include <vector>

#include "common/com/ComObject.h"
#include "common/host/DriverInterfaces.h"

namespace pyravex {

// Tells the host a driver's number, its class id, its version and the database update scripts
// that come with it. Created per request by the host; nothing persists between objects. A
// driver's information class derives from it and sets its own values in its constructor.
class TDriverInfo : public com::ComObject<IBDriverInfo2> {
 public:
  TDriverInfo();

  HRESULT STDMETHODCALLTYPE GetVersion(BSTR* version) override;
  // The versions after `fromVersion` in Versions, as an array of texts indexed from 0; the whole
  // list when `fromVersion` is not in it; an empty variant when there are no versions at all.
  HRESULT STDMETHODCALLTYPE GetUpdateVersions(BSTR fromVersion, VARIANT* versions) override;
  // The text of "<module folder>/<UpdatesFolder>/<version>.sql" (windows-1251 on disk); an empty
  // text when there is no such file. A version that names anything but a file in the updates
  // folder yields the empty text too.
  HRESULT STDMETHODCALLTYPE GetScriptForVersion(BSTR version, VARIANT* script) override;
  HRESULT STDMETHODCALLTYPE GetDriverNumber(LONG* number) override;
  HRESULT STDMETHODCALLTYPE GetDriverClassId(CLSID* clsid) override;

 protected:
  std::string DriverName;  // kept for the record; no method serves it
  CLSID DriverClassId = GUID_NULL;
  LONG DriverNumber = 0;
  std::string UpdatesFolder = "Updates";
  std::string Version = "0";
  std::vector<std::string> Versions{"0"};
};

}  // namespace pyravex
