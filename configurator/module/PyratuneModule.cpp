// The configurator plug-in's entry points: the four exports through which the platform's
// configuration tool (and the driver's command 0) loads the module, registers and unregisters it
// and asks it for the class objects of PyratuneClass and of PyratuneImport, the import without a
// window that the host's command line runs.

#include "common/com/InprocServerModule.h"
#include "common/host/PluginInterfaces.h"
#include "configurator/rubezh/entry/TPyratune.h"
#include "configurator/rubezh/headless/TPyratuneImport.h"

namespace pyratune {
namespace {

constexpr LCID kTypeLibraryLocale = 1033;
constexpr const char* kThreadingModel = "Both";

// Built on first use rather than when the module loads, so that loading runs no code of ours.
const com::InprocServerModule& Module() {
  static const com::InprocServerModule module(
      {LIBID_Pyratune, "1.0", kTypeLibraryLocale, "Pyratune Library"},
      {
          com::MakeCom<com::CoClassFactory>(CLSID_PyratuneClass, "Config", kThreadingModel,
                                            [] { return (new TPyratune)->Identity(); }),
          com::MakeCom<com::CoClassFactory>(CLSID_PyratuneImport, "PyratuneImport", kThreadingModel,
                                            [] { return (new TPyratuneImport)->Identity(); }),
      });
  return module;
}

}  // namespace
}  // namespace pyratune

COM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  return pyratune::Module().GetClassObject(clsid, iid, object);
}

COM_EXPORT HRESULT DllCanUnloadNow() {
  return com::InprocServerModule::CanUnloadNow();
}

// The caller has initialised COM on its thread, as the system's registration tool does.
COM_EXPORT HRESULT DllRegisterServer() {
  return pyratune::Module().RegisterServer();
}

COM_EXPORT HRESULT DllUnregisterServer() {
  return pyratune::Module().UnregisterServer();
}
