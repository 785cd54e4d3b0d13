#pragma once

#include "common/host/PluginInterfaces.h"
#include "driver/framework/TOPSDeviceClass.h"

namespace pyravex {

// The Rubezh driver's device class (coclass PyravexClass): creates RubezhR3Int instances and
// RubezhR3Net relays, passes network texts to its instances and refreshes the object registry.
class TPyravexClass : public com::ComExtends<TOPSDeviceClass, IPyravexClass> {
 public:
  TPyravexClass();

  // 8: hands the text to every instance in creation order; fails at the first instance that is
  // not a RubezhR3Int (those before it have been served) or whose call fails.
  HRESULT STDMETHODCALLTYPE ReceiveNetString(BSTR text, LONG id) override;
  // 16: the driver's display name.
  HRESULT STDMETHODCALLTYPE GetName(LONG, LONG, BSTR* name) override;
  // 24: asks the host's object registry for a refresh once per instance.
  HRESULT STDMETHODCALLTYPE RefreshRegistry(LONG) override;
};

}  // namespace pyravex
