#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/com/Export.h"
#include "common/com/Guid.h"
#include "common/com/RegistrationStore.h"
#include "common/com/Types.h"

// What a module's DllRegisterServer and DllUnregisterServer write, and what CoCreateInstance and
// the host read back: in-process servers, type libraries and component categories, laid out as
// the system registry lays them out under HKEY_CLASSES_ROOT. Every function works on the store at
// RegistrationStore::DefaultPath() and throws std::runtime_error when it cannot be read or
// written.
namespace com {

struct InprocServer {
  std::filesystem::path Module;
  std::string ThreadingModel;  // "Apartment", "Free" or "Both"
  std::string Name;            // the coclass's help string
};

COM_API void RegisterInprocServer(REFCLSID clsid, const InprocServer& server);
// Removes the class's key and everything below it (its category marks included).
COM_API void UnregisterInprocServer(REFCLSID clsid);
COM_API std::optional<InprocServer> FindInprocServer(REFCLSID clsid);

struct TypeLibrary {
  GUID LibId;
  std::string Version;  // "1.0"
  LCID Locale;
  std::string Name;  // "Pyravex Library"
  std::filesystem::path Module;
};

COM_API void RegisterTypeLibrary(const TypeLibrary& library);
COM_API void UnregisterTypeLibrary(const GUID& libId, const std::string& version);

// Category descriptions by locale ("409" is 1033), and the classes marked as implementing one.
COM_API std::optional<std::string> CategoryDescription(const CATID& category, LCID locale);
COM_API std::vector<CLSID> ClassesImplementingCategory(const CATID& category);

// Registry paths, for the category manager and for tests.
COM_API std::string ClassKey(REFCLSID clsid);
COM_API std::string CategoryKey(const CATID& category);
COM_API std::string ImplementedCategoriesKey(REFCLSID clsid);
COM_API std::string LocaleValueName(LCID locale);

}  // namespace com
