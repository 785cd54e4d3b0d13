/*
 * Creates the configurator's import object by class id, runs one import through it, and turns its
 * outcome code into a short text for the user.
 */
#include "host/configurator/ConfiguratorImport.h"

#include <stdexcept>

#include "common/com/Bstr.h"
#include "common/com/ComPtr.h"
#include "common/com/Runtime.h"

namespace host::configurator {

LONG RunImport(IUnknown& core, const ImportRequest& request, IPyratuneImportReport& report) {
  com::ComPtr<IPyratuneImport> import;
  const HRESULT created =
      CoCreateInstance(CLSID_PyratuneImport, nullptr, CLSCTX_INPROC_SERVER, IPyratuneImport::Iid,
                       import.ReleaseAndGetVoidAddressOf());
  if (FAILED(created)) {
    // The activation error, when there is one, says more than the HRESULT, which is used only when
    // that text is empty.
    const std::string why = com::LastActivationError();
    throw std::runtime_error(
        "cannot create the configurator's import (" +
        (why.empty() ? com::HResultText(created) : why) +
        "); register the configurator with \"velantis-host register libpyratune.so\"");
  }
  const com::Bstr file(request.file);
  // Starts as the failed outcome, so a call that succeeds without setting it reports failure.
  LONG outcome = kPyratuneImportFailed;
  const HRESULT hr =
      import->Import(&core, request.driverId, file.Get(), request.options, &report, &outcome);
  // Only a failing call throws; an import that ends badly after a successful call is returned as
  // an outcome.
  if (FAILED(hr))
    throw std::runtime_error("the configurator's import failed: " + com::HResultText(hr));
  return outcome;
}

std::string OutcomeText(LONG outcome) {
  switch (outcome) {
    case kPyratuneImportCompleted:
      return "imported";
    case kPyratuneImportPlanned:
      return "planned; nothing changed";
    case kPyratuneImportInvalid:
      return "not imported: the file is not a FireSec configuration";
    case kPyratuneImportRefused:
      return "not imported: the removals need --yes";
    case kPyratuneImportFailed:
      return "the import failed partway";
    case kPyratuneImportNoDriver:
      return "not imported: no such Rubezh driver node";
    default:
      // Any code not listed is shown with its number rather than dropped.
      return "the configurator's import ended with an unknown outcome " + std::to_string(outcome);
  }
}

}  // namespace host::configurator
