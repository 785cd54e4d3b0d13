#pragma once

#include "common/com/Guid.h"
#include "common/com/HResult.h"
#include "common/com/Types.h"

// Interfaces are abstract classes whose virtual methods stand in the contract's vtable order, so
// that the object layout is the binary contract. Each carries its id as `Iid` and names the
// interface it extends as `BaseInterface`, which lets an object answer for the whole chain.
// Interfaces have no virtual destructor: objects die through Release.

struct IUnknown {
  static constexpr IID Iid = com::MakeGuid("{00000000-0000-0000-C000-000000000046}");

  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) = 0;
  virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE Release() = 0;

 protected:
  ~IUnknown() = default;
};

struct IClassFactory : IUnknown {
  static constexpr IID Iid = com::MakeGuid("{00000001-0000-0000-C000-000000000046}");
  using BaseInterface = IUnknown;

  virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
  virtual HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) = 0;

 protected:
  ~IClassFactory() = default;
};

inline constexpr IID IID_IUnknown = IUnknown::Iid;
inline constexpr IID IID_IClassFactory = IClassFactory::Iid;
