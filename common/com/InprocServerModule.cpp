/*
 * Implements the entry-point logic of a plug-in module. GetClassObject picks a factory by CLSID
 * and leaves the choice of interface to that factory's QueryInterface. CanUnloadNow reads this
 * module's object counter. Registration writes or removes the type library first and then each
 * class, with ThisModulePath supplying the module's own file path.
 */
#include "common/com/InprocServerModule.h"

#include "common/com/ModulePath.h"

namespace com {

CoClassFactory::CoClassFactory(CLSID clsid, std::string name, std::string threadingModel,
                               Creator create)
    : ClassFactory(std::move(create)),
      clsid_(clsid),
      name_(std::move(name)),
      threadingModel_(std::move(threadingModel)) {}

void CoClassFactory::UpdateRegistry(bool registering) {
  if (registering) {
    RegisterInprocServer(clsid_, {ThisModulePath(), threadingModel_, name_});
  } else {
    UnregisterInprocServer(clsid_);
  }
}

InprocServerModule::InprocServerModule(TypeLibraryIdentity library,
                                       std::vector<ComPtr<CoClassFactory>> factories)
    : library_(std::move(library)), factories_(std::move(factories)) {}

HRESULT InprocServerModule::GetClassObject(REFCLSID clsid, REFIID iid, void** object) const {
  if (!object)
    return E_POINTER;
  *object = nullptr;
  // A linear search in list order; if two factories share a CLSID, the first one wins.
  for (const auto& factory : factories_) {
    if (factory->ClassId() == clsid)
      return factory->QueryInterface(iid, object);
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT InprocServerModule::CanUnloadNow() {
  // Factories are built Uncounted, so only live objects and LockServer(true) calls keep this count
  // above zero.
  return ModuleObjectCount() == 0 ? S_OK : S_FALSE;
}

HRESULT InprocServerModule::RegisterServer() const {
  return UpdateRegistry(true);
}

HRESULT InprocServerModule::UnregisterServer() const {
  return UpdateRegistry(false);
}

HRESULT InprocServerModule::UpdateRegistry(bool registering) const {
  // Any throw ends the loop, so classes already written stay registered and the rest are left
  // untouched; every failure is reported as SELFREG_E_CLASS.
  try {
    if (registering) {
      RegisterTypeLibrary(
          {library_.LibId, library_.Version, library_.Locale, library_.Name, ThisModulePath()});
    } else {
      UnregisterTypeLibrary(library_.LibId, library_.Version);
    }
    for (const auto& factory : factories_)
      factory->UpdateRegistry(registering);
    return S_OK;
  } catch (...) {
    return SELFREG_E_CLASS;
  }
}

}  // namespace com
