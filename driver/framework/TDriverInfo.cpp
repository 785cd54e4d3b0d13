/*
 * Serves a driver's information object to the host. Plain values come from the protected fields a
 * derived class fills in, while update versions and scripts are worked out anew on each call.
 * GetUpdateVersions cuts Versions after a given entry and packs the rest into a text array.
 * GetScriptForVersion maps a version to a file beside the module and returns its text as UTF-8.
 * Both clear the out variant before anything that can fail.
 */
#include "driver/framework/TDriverInfo.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/com/ModulePath.h"
#include "common/host/ComMethod.h"
#include "common/log/LogFile.h"
#include "common/text/Encoding.h"
#include "driver/framework/OutValue.h"

namespace pyravex {

namespace {

// Builds a zero-based array from the range; an empty range gives an array with no elements.
// SafeArrayPutElement stores its own copy of each text, so the temporary Bstr may free its text at
// the end of each round.
SAFEARRAY* MakeTextArray(std::vector<std::string>::const_iterator first,
                         std::vector<std::string>::const_iterator last) {
  SAFEARRAY* array =
      SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(std::distance(first, last)));
  if (!array)
    throw std::bad_alloc();
  LONG index = 0;
  for (auto item = first; item != last; ++item, ++index) {
    com::Bstr text(*item);
    host::CheckHost(SafeArrayPutElement(array, &index, text.Get()), "SafeArrayPutElement");
  }
  return array;
}

// A version names a script file in the updates folder and nothing else: no folders, no way out.
bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

TDriverInfo::TDriverInfo() = default;

HRESULT TDriverInfo::GetVersion(BSTR* version) {
  if (!version)
    return E_POINTER;
  *version = com::Utf8ToBstr(Version);
  return *version ? S_OK : E_OUTOFMEMORY;
}

HRESULT TDriverInfo::GetUpdateVersions(BSTR fromVersion, VARIANT* versions) {
  return host::ComMethod([&] {
    if (!versions)
      return E_POINTER;
    VariantInit(versions);
    if (Versions.empty())
      return S_OK;
    const std::string from = com::BstrToUtf8(fromVersion);
    auto first = std::find(Versions.begin(), Versions.end(), from);
    // For example, with Versions {"0","1","2"}: from "1" gives {"2"}, from "2" gives an array with
    // no elements, and from "7" gives all three.
    first = first == Versions.end() ? Versions.begin() : std::next(first);
    versions->parray = MakeTextArray(first, Versions.cend());
    versions->vt = VT_ARRAY | VT_BSTR;
    return S_OK;
  });
}

HRESULT TDriverInfo::GetScriptForVersion(BSTR version, VARIANT* script) {
  return host::ComMethod([&] {
    if (!script)
      return E_POINTER;
    VariantInit(script);
    std::string text;
    const std::string name = com::BstrToUtf8(version) + ".sql";
    // For example, version "3" becomes the file "3.sql" in the updates folder next to this module.
    const auto path = com::ThisModulePath().parent_path() / UpdatesFolder / name;
    // A missing file and a rejected name both fall through to the empty text, still with S_OK.
    if (IsPlainFileName(name) && std::filesystem::is_regular_file(path)) {
      std::ifstream file(path, std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
      // A failed read is logged and answered like a missing file: the empty text, with S_OK.
      if (file.bad() || !file.is_open()) {
        logging::LogText("TDriverInfo.GetScriptForVersion: Exception");
      } else {
        text = text::Cp1251ToUtf8(bytes);
      }
    }
    script->bstrVal = com::Utf8ToBstr(text);
    script->vt = VT_BSTR;
    return S_OK;
  });
}

HRESULT TDriverInfo::GetDriverNumber(LONG* number) {
  return ReturnValue(number, DriverNumber);
}

HRESULT TDriverInfo::GetDriverClassId(CLSID* clsid) {
  return ReturnValue(clsid, DriverClassId);
}

}  // namespace pyravex
