#pragma once

#include "common/com/Guid.h"
#include "common/com/Unknown.h"

namespace pyravex {

// What the framework's device classes offer their own instances besides the host's interface:
// work an instance does on a thread of the driver's own (a pushed notification) and that reaches
// the core through the class enters before it starts and leaves when it ends, so that the class's
// Clear can wait for it before it lets the core go.
struct IDriverClassWork : IUnknown {
  static constexpr IID Iid = com::MakeGuid("{335B490E-5B9B-4D48-BFB3-D003313945E5}");
  using BaseInterface = IUnknown;

  // S_OK: the work may start, and EndWork must follow; S_FALSE: the class is being cleared or has
  // been, and the work must not start.
  virtual HRESULT STDMETHODCALLTYPE BeginWork() = 0;
  virtual HRESULT STDMETHODCALLTYPE EndWork() = 0;

 protected:
  ~IDriverClassWork() = default;
};

}  // namespace pyravex
