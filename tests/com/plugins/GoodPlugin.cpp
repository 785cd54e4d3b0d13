// A well-formed plug-in: one class, the four entry points, and a category mark.

#include "common/com/Categories.h"
#include "common/com/ClassFactory.h"
#include "common/com/ModulePath.h"
#include "common/com/Registration.h"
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

HRESULT UpdateCategory(bool registering) {
  com::ComPtr<ICatRegister> categories;
  HRESULT hr = CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER,
                                ICatRegister::Iid, categories.ReleaseAndGetVoidAddressOf());
  if (FAILED(hr))
    return hr;
  CATEGORYINFO info{CATID_TestGreeters, 0x409, {}};
  const std::u16string description = u"Test greeters";
  description.copy(info.szDescription, description.size());
  hr = categories->RegisterCategories(1, &info);
  if (FAILED(hr))
    return hr;
  CATID category = CATID_TestGreeters;
  return registering ? categories->RegisterClassImplCategories(CLSID_TestGreeter, 1, &category)
                     : categories->UnRegisterClassImplCategories(CLSID_TestGreeter, 1, &category);
}

}  // namespace

COM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (!object)
    return E_POINTER;
  *object = nullptr;
  if (clsid != CLSID_TestGreeter)
    return CLASS_E_CLASSNOTAVAILABLE;
  return com::MakeClassFactory<Greeter>()->QueryInterface(iid, object);
}

COM_EXPORT HRESULT DllCanUnloadNow() {
  return com::ModuleObjectCount() == 0 ? S_OK : S_FALSE;
}

COM_EXPORT HRESULT DllRegisterServer() {
  try {
    com::RegisterInprocServer(CLSID_TestGreeter, {com::ThisModulePath(), "Both", "TestGreeter"});
  } catch (...) {
    return SELFREG_E_CLASS;
  }
  return UpdateCategory(true);
}

COM_EXPORT HRESULT DllUnregisterServer() {
  const HRESULT hr = UpdateCategory(false);
  try {
    com::UnregisterInprocServer(CLSID_TestGreeter);
  } catch (...) {
    return SELFREG_E_CLASS;
  }
  return hr;
}
