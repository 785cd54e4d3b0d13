#pragma once

#include "common/com/Bstr.h"
#include "common/com/Unknown.h"

// The host services reached through the core: events, the network relay and the object
// registry. The core hands them out typed; their ids are this project's.

// One platform event, created by the event service and posted back to it.
struct IBEvent : IUnknown {
  static constexpr IID Iid = com::MakeGuid("{6306225F-8C50-49BB-89F2-8E1BB65C11D9}");
  using BaseInterface = IUnknown;

  virtual HRESULT STDMETHODCALLTYPE Reserved3() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved5() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved6() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved7() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetTime(DATE time) = 0;  // 8, local time

 protected:
  ~IBEvent() = default;
};

struct IBEventService : IUnknown {
  static constexpr IID Iid = com::MakeGuid("{FDA16A67-151A-46B2-81B9-BBE747F24B91}");
  using BaseInterface = IUnknown;

  virtual HRESULT STDMETHODCALLTYPE PostEvent(IBEvent* event) = 0;  // 3
  virtual HRESULT STDMETHODCALLTYPE CreateEvent(LONG objectId, LONG code,
                                                IBEvent** event) = 0;  // 4

 protected:
  ~IBEventService() = default;
};

// Carries a text to the device classes of a driver type on the station `target`.
struct IBNetService : IUnknown {
  static constexpr IID Iid = com::MakeGuid("{83279998-FA79-4FC9-A23B-96BE63593276}");
  using BaseInterface = IUnknown;

  virtual HRESULT STDMETHODCALLTYPE Reserved3() = 0;  // 3
  virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;  // 4
  virtual HRESULT STDMETHODCALLTYPE SendText(BSTR text, LONG target, LONG driverType,
                                             LONG mode) = 0;  // 5

 protected:
  ~IBNetService() = default;
};

// Grants a driver a number of the platform's licensed objects.
struct IBObjectRegistry : IUnknown {
  static constexpr IID Iid = com::MakeGuid("{27440530-5D5F-473C-A570-889322F35DC8}");
  using BaseInterface = IUnknown;

  virtual HRESULT STDMETHODCALLTYPE Open(LONG kind, LONG driverId, LONG* handle) = 0;  // 3
  virtual HRESULT STDMETHODCALLTYPE Close(LONG handle) = 0;                            // 4
  virtual HRESULT STDMETHODCALLTYPE Begin(LONG handle) = 0;                            // 5
  virtual HRESULT STDMETHODCALLTYPE Add(LONG handle, LONG objectId) = 0;               // 6
  virtual HRESULT STDMETHODCALLTYPE End(LONG handle) = 0;                              // 7
  virtual HRESULT STDMETHODCALLTYPE Refresh(LONG kind) = 0;                            // 8

 protected:
  ~IBObjectRegistry() = default;
};
