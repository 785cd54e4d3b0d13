/*
 * Applies one driver's database update scripts and keeps the last version applied in the meta
 * table, under one key per driver number. ApplyDriverUpdates reads that version through
 * InstalledUpdateVersion and passes it to the driver. It gets back the later versions as a VARIANT
 * array of BSTRs, which Texts decodes. For each version, Script fetches the text, which runs
 * together with its meta record in one transaction. The first failure stops the loop at that
 * version, and the versions before it stay committed.
 */
#include "host/run/DriverUpdates.h"

#include <stdexcept>

#include "common/com/Variant.h"
#include "common/host/HostCall.h"

namespace host::run {

namespace {

std::string MetaKey(LONG driverNumber) {
  // For driver 7 the key is "driver.7.update_version".
  return "driver." + std::to_string(driverNumber) + ".update_version";
}

// Clears the variant when it goes.
class VariantValue {
 public:
  VariantValue() { VariantInit(&value_); }
  VariantValue(const VariantValue&) = delete;
  VariantValue& operator=(const VariantValue&) = delete;
  ~VariantValue() { VariantClear(&value_); }

  VARIANT* Out() { return &value_; }
  const VARIANT& Get() const { return value_; }

 private:
  VARIANT value_;
};

// The texts of an array of texts; none for an empty (unassigned) variant.
std::vector<std::string> Texts(const VARIANT& value) {
  if (value.vt == VT_EMPTY)
    return {};
  // Only dimension 1 of the array is read, through its bounds below.
  if (value.vt != (VT_ARRAY | VT_BSTR) || !value.parray)
    throw std::runtime_error("the update versions are not an array of texts");
  LONG low = 0;
  // The bounds are inclusive. Bounds 0 and 2 read three elements, and an upper bound below the
  // lower one reads none.
  LONG high = -1;
  CheckHost(SafeArrayGetLBound(value.parray, 1, &low), "SafeArrayGetLBound");
  CheckHost(SafeArrayGetUBound(value.parray, 1, &high), "SafeArrayGetUBound");
  std::vector<std::string> texts;
  for (LONG index = low; index <= high; ++index) {
    com::Bstr text;
    // SafeArrayGetElement gives a copy of the BSTR, which text owns and frees.
    CheckHost(SafeArrayGetElement(value.parray, &index, text.Out()), "SafeArrayGetElement");
    texts.push_back(text.Utf8());
  }
  return texts;
}

std::string Script(IBDriverInfo& info, const std::string& version) {
  VariantValue script;
  CheckHost(info.GetScriptForVersion(com::Bstr(version).Get(), script.Out()),
            "IBDriverInfo.GetScriptForVersion");
  // An empty variant means the version has no script. The caller still records the version.
  if (script.Get().vt == VT_EMPTY)
    return {};
  if (script.Get().vt != VT_BSTR)
    throw std::runtime_error("the script is not a text");
  return com::BstrToUtf8(script.Get().bstrVal);
}

}  // namespace

std::string InstalledUpdateVersion(storage::HostDatabase& database, LONG driverNumber) {
  return database.Use([&](storage::Connection& connection) {
    auto select = connection.Prepare("SELECT value FROM meta WHERE key = ?");
    select.BindAll(MetaKey(driverNumber));
    // With no row the result is an empty string, and that is what the driver gets as the installed
    // version.
    return select.Step() ? select.Text(0) : std::string();
  });
}

std::vector<AppliedUpdate> ApplyDriverUpdates(storage::HostDatabase& database, IBDriverInfo& info,
                                              LONG driverNumber) {
  VariantValue versions;
  CheckHost(info.GetUpdateVersions(com::Bstr(InstalledUpdateVersion(database, driverNumber)).Get(),
                                   versions.Out()),
            "IBDriverInfo.GetUpdateVersions");
  std::vector<AppliedUpdate> applied;
  for (const std::string& version : Texts(versions.Get())) {
    try {
      const std::string script = Script(info, version);
      database.UseDurably([&](storage::Connection& connection) {
        storage::Transaction transaction(connection);
        // An empty script is not executed, but the meta row below is still written, so the version
        // counts as installed.
        if (!script.empty())
          connection.Execute(script);
        auto record = connection.Prepare("INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)");
        record.BindAll(MetaKey(driverNumber), version).Run();
        // The script's changes and its meta row are committed together here.
        transaction.Commit();
      });
      applied.push_back({version, script.size()});
    } catch (const std::exception& error) {
      // The error names the version and the driver number. The loop ends here, so later versions
      // are not tried.
      throw std::runtime_error("update " + version + " of driver " + std::to_string(driverNumber) +
                               " failed: " + error.what());
    }
  }
  return applied;
}

}  // namespace host::run
