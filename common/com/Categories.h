#pragma once

#include "common/com/Export.h"
#include "common/com/Unknown.h"

// The component categories manager: a class built into the COM library that registers
// categories and marks classes as implementing them.

inline constexpr CLSID CLSID_StdComponentCategoriesMgr =
    com::MakeGuid("{0002E005-0000-0000-C000-000000000046}");

struct CATEGORYINFO {
  CATID catid;
  LCID lcid;
  OLECHAR szDescription[128];
};

struct ICatRegister : IUnknown {
  static constexpr IID Iid = com::MakeGuid("{0002E012-0000-0000-C000-000000000046}");
  using BaseInterface = IUnknown;

  virtual HRESULT STDMETHODCALLTYPE RegisterCategories(ULONG count, CATEGORYINFO* categories) = 0;
  virtual HRESULT STDMETHODCALLTYPE UnRegisterCategories(ULONG count, CATID* categories) = 0;
  virtual HRESULT STDMETHODCALLTYPE RegisterClassImplCategories(REFCLSID clsid, ULONG count,
                                                                CATID* categories) = 0;
  virtual HRESULT STDMETHODCALLTYPE UnRegisterClassImplCategories(REFCLSID clsid, ULONG count,
                                                                  CATID* categories) = 0;
  virtual HRESULT STDMETHODCALLTYPE RegisterClassReqCategories(REFCLSID clsid, ULONG count,
                                                               CATID* categories) = 0;
  virtual HRESULT STDMETHODCALLTYPE UnRegisterClassReqCategories(REFCLSID clsid, ULONG count,
                                                                 CATID* categories) = 0;

 protected:
  ~ICatRegister() = default;
};

inline constexpr IID IID_ICatRegister = ICatRegister::Iid;

namespace com {

// A new reference to the class factory of the categories manager; CoGetClassObject serves it.
IUnknown* CategoriesManagerFactory();

}  // namespace com
