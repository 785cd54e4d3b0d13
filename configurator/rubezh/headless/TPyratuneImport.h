#pragma once

#include "common/com/ComObject.h"
#include "common/host/PluginInterfaces.h"

namespace pyratune {

// The configurator's import without a window (coclass PyratuneImport): the host's command line
// runs the very import of the configuration window through it, with the questions answered by
// its options, and the result reported line by line. See IPyratuneImport.
class TPyratuneImport : public com::ComObject<IPyratuneImport> {
 public:
  HRESULT STDMETHODCALLTYPE Import(IUnknown* core, LONG driverId, BSTR file, LONG options,
                                   IPyratuneImportReport* report, LONG* outcome) override;
};

}  // namespace pyratune
