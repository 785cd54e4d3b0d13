#pragma once

#include "common/com/Bstr.h"
#include "common/com/Unknown.h"
#include "common/host/DeviceTree.h"
#include "common/host/Services.h"

// The host core, the one object through which a plug-in reaches every host service, and the
// optional services it may also answer. Interfaces whose id the plug-ins never ask for carry ids
// of this project; the core hands them out typed.

struct IBDatabaseState : IUnknown {
  static constexpr IID Iid = com::MakeGuid("{A21855D9-6C21-49B1-9757-E52C9B0A5905}");
  using BaseInterface = IUnknown;

  virtual HRESULT STDMETHODCALLTYPE IsConnected(VARIANT_BOOL* connected) = 0;  // 3

 protected:
  ~IBDatabaseState() = default;
};

struct IBAppEnviron : IUnknown {
  static constexpr IID Iid = com::MakeGuid("{F7C50FFC-E491-41FB-A88D-178E58557B13}");
  using BaseInterface = IUnknown;

  virtual HRESULT STDMETHODCALLTYPE Reserved3() = 0;                  // 3
  virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;                  // 4
  virtual HRESULT STDMETHODCALLTYPE SetBusy(VARIANT_BOOL busy) = 0;   // 5
  virtual HRESULT STDMETHODCALLTYPE GetMainWindow(HWND* window) = 0;  // 6

 protected:
  ~IBAppEnviron() = default;
};

struct IBCore : IUnknown {
  static constexpr IID Iid = com::MakeGuid("{6E96690B-58D6-4188-8D95-00144FE7178F}");
  using BaseInterface = IUnknown;

  virtual HRESULT STDMETHODCALLTYPE GetDatabaseState(IBDatabaseState** state) = 0;       // 3
  virtual HRESULT STDMETHODCALLTYPE GetDeviceTree(IBDeviceTree** tree) = 0;              // 4
  virtual HRESULT STDMETHODCALLTYPE GetAppEnviron(IBAppEnviron** environ) = 0;           // 5
  virtual HRESULT STDMETHODCALLTYPE GetEventService(IBEventService** events) = 0;        // 6
  virtual HRESULT STDMETHODCALLTYPE GetNetService(IBNetService** network) = 0;           // 7
  virtual HRESULT STDMETHODCALLTYPE GetObjectRegistry(IBObjectRegistry** registry) = 0;  // 8

 protected:
  ~IBCore() = default;
};

// Platform-wide locks on named resources, described by an XML request text.
struct IBLockManager : IUnknown {
  static constexpr IID Iid = com::MakeGuid("{83908D01-3CA5-4359-A79D-ACD07FB17265}");
  using BaseInterface = IUnknown;

  virtual HRESULT STDMETHODCALLTYPE Reserved3() = 0;  // 3
  // 4: asks for the lock; when refused, `granted` is false and `message` says why.
  virtual HRESULT STDMETHODCALLTYPE RequestLock(BSTR request, LONG* lockId, BSTR* message,
                                                VARIANT_BOOL* granted) = 0;
  virtual HRESULT STDMETHODCALLTYPE ReleaseLock(LONG lockId) = 0;  // 5

 protected:
  ~IBLockManager() = default;
};

// Optional on the core.
struct IBLockProvider : IUnknown {
  static constexpr IID Iid = com::MakeGuid("{B47AA3E5-BD75-4D1B-8AD3-421283FBDACC}");
  using BaseInterface = IUnknown;

  virtual HRESULT STDMETHODCALLTYPE GetLockManager(IBLockManager** manager) = 0;  // 3

 protected:
  ~IBLockProvider() = default;
};

// Optional on the core.
struct IBVersionInfo : IUnknown {
  static constexpr IID Iid = com::MakeGuid("{84F1EDFD-5BD4-4E0B-A5DF-CA3FA58996ED}");
  using BaseInterface = IUnknown;

  virtual HRESULT STDMETHODCALLTYPE GetVersion(BSTR* version) = 0;  // 3

 protected:
  ~IBVersionInfo() = default;
};
