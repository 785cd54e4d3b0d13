#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/com/ClassFactory.h"
#include "common/com/Registration.h"

// The in-process server machinery of a plug-in module: its class factories, its type library
// and what its four exported entry points do. Compiled into each module (static library
// `com_inproc`), so that the module path it registers is the module's own.
namespace com {

// The factory of one coclass of a module, with what registration writes for it.
class CoClassFactory : public ClassFactory {
 public:
  CoClassFactory(CLSID clsid, std::string name, std::string threadingModel, Creator create);

  REFCLSID ClassId() const { return clsid_; }

  // Writes (or removes) the class's standard registration: its in-process server path and
  // threading model. A factory with more to register overrides it and calls the base first.
  // Throws on failure.
  virtual void UpdateRegistry(bool registering);

 private:
  CLSID clsid_;
  std::string name_;
  std::string threadingModel_;
};

// A module's type library, registered with its classes.
struct TypeLibraryIdentity {
  GUID LibId;
  std::string Version;
  LCID Locale;
  std::string Name;
};

// What a module's entry points serve. One object per module, built on first use.
class InprocServerModule {
 public:
  InprocServerModule(TypeLibraryIdentity library, std::vector<ComPtr<CoClassFactory>> factories);

  HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object) const;
  // S_OK when no object of the module and no server lock is alive.
  static HRESULT CanUnloadNow();
  // Registers the type library and every class (SELFREG_E_CLASS when that fails).
  HRESULT RegisterServer() const;
  HRESULT UnregisterServer() const;

 private:
  HRESULT UpdateRegistry(bool registering) const;

  TypeLibraryIdentity library_;
  std::vector<ComPtr<CoClassFactory>> factories_;
};

}  // namespace com
