// A well-formed plug-in built as the deliverables are: one class served by the in-process server
// machinery, with a type library and a category mark.

#include "common/com/Categories.h"
#include "common/com/InprocServerModule.h"
#include "common/com/Runtime.h"
#include "tests/com/plugins/TestGreeter.h"

namespace {

class Greeter : public com::ComObject<ITestGreeter> {
 public:
  HRESULT STDMETHODCALLTYPE Greet(BSTR* greeting) override {
    if (!greeting)
      return E_POINTER;
    *greeting = com::Utf8ToBstr("Здравствуйте");
    return S_OK;
  }
};

// Registers the test category and marks the class as implementing it.
class GreeterFactory : public com::CoClassFactory {
 public:
  GreeterFactory()
      : CoClassFactory(CLSID_TestGreeter, "TestGreeter", "Both",
                       []() -> IUnknown* { return (new Greeter)->Identity(); }) {}

  void UpdateRegistry(bool registering) override {
    CoClassFactory::UpdateRegistry(registering);
    com::ComPtr<ICatRegister> categories;
    if (FAILED(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER,
                                ICatRegister::Iid, categories.ReleaseAndGetVoidAddressOf())))
      throw std::runtime_error("no categories manager");
    CATEGORYINFO info{CATID_TestGreeters, 0x409, {}};
    const std::u16string_view description = u"Test greeters";
    description.copy(info.szDescription, description.size());
    categories->RegisterCategories(1, &info);
    CATID category = CATID_TestGreeters;
    if (registering) {
      categories->RegisterClassImplCategories(CLSID_TestGreeter, 1, &category);
    } else {
      categories->UnRegisterClassImplCategories(CLSID_TestGreeter, 1, &category);
    }
  }
};

const com::InprocServerModule& Module() {
  static const com::InprocServerModule module(
      {com::MakeGuid("{0F3C1D2E-5A6B-4C7D-8E9F-A0B1C2D3E4F5}"), "1.0", 0x409, "Test Library"},
      {com::MakeCom<GreeterFactory>()});
  return module;
}

}  // namespace

COM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  return Module().GetClassObject(clsid, iid, object);
}

COM_EXPORT HRESULT DllCanUnloadNow() {
  return com::InprocServerModule::CanUnloadNow();
}

// Like the system's registration tool, the caller has initialised COM on its thread.
COM_EXPORT HRESULT DllRegisterServer() {
  return Module().RegisterServer();
}

COM_EXPORT HRESULT DllUnregisterServer() {
  return Module().UnregisterServer();
}
