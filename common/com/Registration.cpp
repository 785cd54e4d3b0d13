/*
 * Maps COM registration onto key paths in the default RegistrationStore, laid out as under
 * HKEY_CLASSES_ROOT. Each writer runs one Update, so its read, edit and write happen under the
 * store's exclusive lock. Each reader works on one Read snapshot. Key paths are built from
 * GuidToString, and removal erases a key together with every key below it.
 */
#include "common/com/Registration.h"

#include <cstdio>

namespace com {

namespace {

// True for `key` itself and every key below it.
bool IsWithin(const std::string& key, const std::string& root) {
  // The appended backslash keeps out a sibling that merely shares the prefix: with root
  // "TypeLib\{G}\1.0", the key "TypeLib\{G}\1.01" is not within it.
  return key == root || key.starts_with(root + "\\");
}

void EraseTree(RegistryKeys& keys, const std::string& root) {
  std::erase_if(keys, [&](const auto& entry) { return IsWithin(entry.first, root); });
}

std::string TypeLibKey(const GUID& libId, const std::string& version) {
  return "TypeLib\\" + GuidToString(libId) + "\\" + version;
}

}  // namespace

std::string ClassKey(REFCLSID clsid) {
  return "CLSID\\" + GuidToString(clsid);
}

std::string CategoryKey(const CATID& category) {
  return "Component Categories\\" + GuidToString(category);
}

std::string ImplementedCategoriesKey(REFCLSID clsid) {
  return ClassKey(clsid) + "\\Implemented Categories";
}

// Lower-case hex with no padding or prefix, so locale 0x409 becomes "409". The 16-byte buffer fits
// any 32-bit value.
std::string LocaleValueName(LCID locale) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(locale));
  return hex;
}

void RegisterInprocServer(REFCLSID clsid, const InprocServer& server) {
  RegistrationStore::Default().Update([&](RegistryKeys& keys) {
    keys[ClassKey(clsid)][""] = server.Name;
    auto& inproc = keys[ClassKey(clsid) + "\\InprocServer32"];
    // Stored absolute and normalised, so the path does not depend on the working directory of the
    // process that later loads the module.
    inproc[""] = std::filesystem::absolute(server.Module).lexically_normal().string();
    inproc["ThreadingModel"] = server.ThreadingModel;
  });
}

void UnregisterInprocServer(REFCLSID clsid) {
  RegistrationStore::Default().Update(
      [&](RegistryKeys& keys) { EraseTree(keys, ClassKey(clsid)); });
}

std::optional<InprocServer> FindInprocServer(REFCLSID clsid) {
  const RegistryKeys keys = RegistrationStore::Default().Read();
  const auto inproc = keys.find(ClassKey(clsid) + "\\InprocServer32");
  if (inproc == keys.end())
    return std::nullopt;
  // A missing value reads as an empty string rather than failing.
  const auto value = [&](const RegistryKeys::mapped_type& values, const std::string& name) {
    const auto found = values.find(name);
    return found == values.end() ? std::string() : found->second;
  };
  const auto classKey = keys.find(ClassKey(clsid));
  return InprocServer{value(inproc->second, ""), value(inproc->second, "ThreadingModel"),
                      classKey == keys.end() ? std::string() : value(classKey->second, "")};
}

void RegisterTypeLibrary(const TypeLibrary& library) {
  RegistrationStore::Default().Update([&](RegistryKeys& keys) {
    const std::string key = TypeLibKey(library.LibId, library.Version);
    keys[key][""] = library.Name;
    // Yields for example "TypeLib\{G}\1.0\409\linux" for locale 0x409; its default value is the
    // module path.
    keys[key + "\\" + LocaleValueName(library.Locale) + "\\linux"][""] =
        std::filesystem::absolute(library.Module).lexically_normal().string();
  });
}

void UnregisterTypeLibrary(const GUID& libId, const std::string& version) {
  RegistrationStore::Default().Update(
      [&](RegistryKeys& keys) { EraseTree(keys, TypeLibKey(libId, version)); });
}

std::optional<std::string> CategoryDescription(const CATID& category, LCID locale) {
  const RegistryKeys keys = RegistrationStore::Default().Read();
  const auto key = keys.find(CategoryKey(category));
  if (key == keys.end())
    return std::nullopt;
  const auto value = key->second.find(LocaleValueName(locale));
  if (value == key->second.end())
    return std::nullopt;
  return value->second;
}

std::vector<CLSID> ClassesImplementingCategory(const CATID& category) {
  std::vector<CLSID> classes;
  const std::string suffix = "\\Implemented Categories\\" + GuidToString(category);
  for (const auto& [key, values] : RegistrationStore::Default().Read()) {
    if (!key.starts_with("CLSID\\") || !key.ends_with(suffix))
      continue;
    // After the 6-character "CLSID\" prefix come the 38 characters of the braced class id. The
    // length check drops keys with further segments between the class id and the suffix, such as a
    // deeper key that happens to end with the same text.
    const auto clsid = ParseGuid(std::string_view(key).substr(6, 38));
    if (clsid && key.size() == 6 + 38 + suffix.size())
      classes.push_back(*clsid);
  }
  return classes;
}

}  // namespace com
