/*
 * Collects an import's report lines in the order they arrive, marking messages apart from result
 * lines, and drops progress.
 */
#include "host/configurator/CollectedReport.h"

#include "common/com/Bstr.h"

namespace host::configurator {

HRESULT CollectedReport::Progress(LONG, LONG) {
  return S_OK;
}

HRESULT CollectedReport::Line(BSTR text) {
  lines_.push_back({false, com::BstrToUtf8(text)});
  return S_OK;
}

HRESULT CollectedReport::Message(BSTR text) {
  lines_.push_back({true, com::BstrToUtf8(text)});
  return S_OK;
}

}  // namespace host::configurator
