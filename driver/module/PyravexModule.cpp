// The driver plug-in's entry points: the four exports through which the host loads, registers
// and unregisters the module and asks it for class objects.

#include "common/com/InprocServerModule.h"
#include "common/host/PluginInterfaces.h"
#include "driver/core/TRubezhR3Int.h"
#include "driver/core/TRubezhR3Net.h"
#include "driver/framework/TTypedComObjectFactoryCat.h"
#include "driver/link/TSDKDataModule.h"
#include "driver/product/TPyravexClass.h"
#include "driver/product/TRubezhR3CatInfo.h"

namespace pyravex {
namespace {

constexpr LCID kTypeLibraryLocale = 1033;
constexpr const char* kThreadingModel = "Both";

template <class T>
IUnknown* Create() {
  return (new T)->Identity();
}

// Built on first use rather than when the module loads, so that loading runs no code of ours.
const com::InprocServerModule& Module() {
  // The module's link to the FireSec integration client, handed to every instance it creates.
  // Made before the factories and gone after them, when the module unloads (no instance is left
  // by then), which stops the notification server.
  static TSDKDataModule link;
  static const com::InprocServerModule module(
      {LIBID_Pyravex, "1.0", kTypeLibraryLocale, "Pyravex Library"},
      {
          com::MakeCom<com::CoClassFactory>(CLSID_PyravexClass, "PyravexClass", kThreadingModel,
                                            Create<TPyravexClass>),
          com::MakeCom<com::CoClassFactory>(CLSID_RubezhR3Int, "RubezhR3Int", kThreadingModel,
                                            [] { return (new TRubezhR3Int(&link))->Identity(); }),
          com::MakeCom<TTypedComObjectFactoryCat>(CLSID_RubezhR3CatInfo, "RubezhR3CatInfo",
                                                  kThreadingModel, Create<TRubezhR3CatInfo>),
          com::MakeCom<com::CoClassFactory>(CLSID_RubezhR3Net, "RubezhR3Net", kThreadingModel,
                                            Create<TRubezhR3Net>),
      });
  return module;
}

}  // namespace
}  // namespace pyravex

COM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  return pyravex::Module().GetClassObject(clsid, iid, object);
}

COM_EXPORT HRESULT DllCanUnloadNow() {
  return com::InprocServerModule::CanUnloadNow();
}

// The caller has initialised COM on its thread, as the system's registration tool does.
COM_EXPORT HRESULT DllRegisterServer() {
  return pyravex::Module().RegisterServer();
}

COM_EXPORT HRESULT DllUnregisterServer() {
  return pyravex::Module().UnregisterServer();
}
