/*
 * Adds the component category step to the standard class-factory registration. The base entries
 * are written first. The category manager then registers the category and marks or unmarks this
 * factory's class as implementing it.
 */
#include "driver/framework/TTypedComObjectFactoryCat.h"

#include <algorithm>

#include "common/com/Categories.h"
#include "common/com/Runtime.h"
#include "common/host/DriverInterfaces.h"
#include "common/host/HostCall.h"
#include "common/log/LogFile.h"

namespace pyravex {

namespace {

constexpr LCID kEnglishLocale = 1033;
constexpr char16_t kCategoryDescription[] = u"Velantis OrkamV1 Drivers info";

void UpdateCategory(REFCLSID clsid, bool registering) {
  com::ComPtr<ICatRegister> categories;
  host::CheckHost(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER,
                                   ICatRegister::Iid, categories.ReleaseAndGetVoidAddressOf()),
                  "CoCreateInstance(StdComponentCategoriesMgr)");
  // The description starts zero-filled and the copy below stops at least one short of its size, so
  // the text always ends in a zero.
  CATEGORYINFO info{CATID_VelantisDrivers, kEnglishLocale, {}};
  const std::u16string_view description(kCategoryDescription);
  description.copy(info.szDescription,
                   std::min(description.size(), std::size(info.szDescription) - 1));
  host::CheckHost(categories->RegisterCategories(1, &info), "ICatRegister.RegisterCategories");
  CATID category = CATID_VelantisDrivers;
  host::CheckHost(registering ? categories->RegisterClassImplCategories(clsid, 1, &category)
                              : categories->UnRegisterClassImplCategories(clsid, 1, &category),
                  "ICatRegister.(Un)RegisterClassImplCategories");
}

}  // namespace

void TTypedComObjectFactoryCat::UpdateRegistry(bool registering) {
  CoClassFactory::UpdateRegistry(registering);
  // CoCreateInstance needs COM initialised on the calling thread. This scope opens only after the
  // base registration and covers just the category step.
  com::ScopedCoInitialize initialised;
  try {
    UpdateCategory(ClassId(), registering);
  } catch (...) {
    logging::LogText("TTypedComObjectFactoryCat.UpdateRegistry: Exception");
  }
}

}  // namespace pyravex
