#pragma once

#include <vector>

#include "common/com/ComObject.h"
#include "common/host/PluginInterfaces.h"
#include "host/configurator/ReportLine.h"

namespace host::configurator {

// An import's report kept in order, for a host that runs an import on behalf of another process
// and sends the lines back; progress stays here (the other process has no bar to draw it on).
class CollectedReport : public com::ComObject<IPyratuneImportReport> {
 public:
  HRESULT STDMETHODCALLTYPE Progress(LONG done, LONG total) override;
  HRESULT STDMETHODCALLTYPE Line(BSTR text) override;
  HRESULT STDMETHODCALLTYPE Message(BSTR text) override;

  const std::vector<ReportLine>& Lines() const { return lines_; }

 private:
  std::vector<ReportLine> lines_;
};

}  // namespace host::configurator
