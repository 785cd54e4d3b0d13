/*
 * Implements the component categories manager: each ICatRegister method checks its array, then
 * applies all its key edits to the default registration store in one Update call through Edit,
 * which turns a thrown std::exception into E_ACCESSDENIED. Registering a category stores its
 * description as a value named after the locale under the category's key. Marking a class adds an
 * empty subkey under the class's implemented-categories key. CategoriesManagerFactory hands every
 * caller a reference to one shared class factory.
 */
#include "common/com/Categories.h"

#include <exception>
#include <string>

#include "common/com/Bstr.h"
#include "common/com/ClassFactory.h"
#include "common/com/Registration.h"

namespace com {

namespace {

std::string Description(const CATEGORYINFO& info) {
  // szDescription is a fixed 128-character array that need not end in a zero, so the whole array
  // is read and cut at the first zero; with no zero, find gives npos and substr keeps all 128
  // characters.
  std::u16string_view text(info.szDescription, std::size(info.szDescription));
  return Utf16ToUtf8(text.substr(0, text.find(u'\0')));
}

// Writes category keys and class marks into the registration store. Stateless, so any thread
// may use it.
class CategoriesManager : public ComObject<ICatRegister> {
 public:
  HRESULT STDMETHODCALLTYPE RegisterCategories(ULONG count, CATEGORYINFO* categories) override {
    // A null array is an error only when count is nonzero; count 0 with a null array still goes
    // through Edit and returns S_OK.
    if (count && !categories)
      return E_POINTER;
    return Edit([&](RegistryKeys& keys) {
      for (ULONG i = 0; i < count; ++i) {
        // operator[] creates the key when it is missing, and registering the same category and
        // locale again replaces the earlier description.
        keys[CategoryKey(categories[i].catid)][LocaleValueName(categories[i].lcid)] =
            Description(categories[i]);
      }
    });
  }

  HRESULT STDMETHODCALLTYPE UnRegisterCategories(ULONG count, CATID* categories) override {
    if (count && !categories)
      return E_POINTER;
    return Edit([&](RegistryKeys& keys) {
      for (ULONG i = 0; i < count; ++i)
        keys.erase(CategoryKey(categories[i]));
    });
  }

  HRESULT STDMETHODCALLTYPE RegisterClassImplCategories(REFCLSID clsid, ULONG count,
                                                        CATID* categories) override {
    if (count && !categories)
      return E_POINTER;
    return Edit([&](RegistryKeys& keys) {
      for (ULONG i = 0; i < count; ++i)
        keys[ImplementedCategoriesKey(clsid) + "\\" + GuidToString(categories[i])];
    });
  }

  HRESULT STDMETHODCALLTYPE UnRegisterClassImplCategories(REFCLSID clsid, ULONG count,
                                                          CATID* categories) override {
    if (count && !categories)
      return E_POINTER;
    return Edit([&](RegistryKeys& keys) {
      for (ULONG i = 0; i < count; ++i)
        keys.erase(ImplementedCategoriesKey(clsid) + "\\" + GuidToString(categories[i]));
    });
  }

  // Required categories play no part in this system.
  HRESULT STDMETHODCALLTYPE RegisterClassReqCategories(REFCLSID, ULONG, CATID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE UnRegisterClassReqCategories(REFCLSID, ULONG, CATID*) override {
    return E_NOTIMPL;
  }

 private:
  template <class Change>
  static HRESULT Edit(Change&& change) {
    try {
      RegistrationStore::Default().Update(change);
      return S_OK;
    } catch (const std::exception&) {
      return E_ACCESSDENIED;
    }
  }
};

}  // namespace

IUnknown* CategoriesManagerFactory() {
  // The static is initialised once, thread-safely, on first call; Detach keeps the creation
  // reference unreleased, so the factory lives for the whole process. It is built Uncounted, so it
  // does not hold the module count.
  static IUnknown* factory = MakeClassFactory<CategoriesManager>().Detach()->Identity();
  // Each call adds the reference the caller receives and must release.
  factory->AddRef();
  return factory;
}

}  // namespace com
