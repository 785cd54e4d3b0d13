/*
 * Gives the test plug-ins and the tests that load them one interface, ITestGreeter, whose single
 * method returns a greeting as a BSTR, along with the class and category ids.
 */
#pragma once

#include "common/com/Bstr.h"
#include "common/com/Unknown.h"

// The interface of the test plug-ins' one class.
struct ITestGreeter : IUnknown {
  static constexpr IID Iid = com::MakeGuid("{1B60CD56-39D4-4F39-944D-34927DB4ACC6}");
  using BaseInterface = IUnknown;

  virtual HRESULT STDMETHODCALLTYPE Greet(BSTR* greeting) = 0;

 protected:
  // Protected, so code holding only this interface cannot delete through it.
  ~ITestGreeter() = default;
};

inline constexpr CLSID CLSID_TestGreeter = com::MakeGuid("{85F96389-DA12-4DCD-A35A-B4F45EDF81B5}");
inline constexpr CATID CATID_TestGreeters = com::MakeGuid("{A61AFBAA-89A5-434C-B478-1B978D65E7AC}");
