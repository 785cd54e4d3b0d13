#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/com/Bstr.h"
#include "common/com/ComObject.h"
#include "common/host/DriverInterfaces.h"

// Small driver objects that record how the host calls them back.

struct HostCall {
  std::string what;  // "SetRegistryHandle", "RegistryDone", "ReceiveNetString", "RefreshRegistry"
  LONG first = 0;
  LONG second = 0;
  std::string text;
  // Filled in by CallLog::Add with the calling thread, and left out of operator== so expected
  // calls compare equal whatever thread made them.
  std::thread::id thread;

  friend bool operator==(const HostCall& a, const HostCall& b) {
    return a.what == b.what && a.first == b.first && a.second == b.second && a.text == b.text;
  }
};

class CallLog {
 public:
  // Stamps the caller's thread before taking the lock; calls_ keeps the order in which threads got
  // the lock.
  void Add(HostCall call) {
    call.thread = std::this_thread::get_id();
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }
  // Returns a copy, so callers can inspect it while further calls are appended.
  std::vector<HostCall> Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<HostCall> calls_;
};

// A device instance. On SetRegistryHandle it registers `objects` with the registry it is given,
// as a driver instance does.
class TestInstance : public com::ComObject<IBCustomDeviceInst> {
 public:
  TestInstance(IBObjectRegistry* registry, std::vector<LONG> objects)
      : registry_(registry), objects_(std::move(objects)) {}

  // Logs first, so the call is recorded even when registration fails; a failed Begin or Add
  // returns E_FAIL without calling End, while End's own result is returned unchanged.
  HRESULT STDMETHODCALLTYPE SetRegistryHandle(LONG handle) override {
    log.Add({"SetRegistryHandle", handle, 0, {}, {}});
    if (FAILED(registry_->Begin(handle)))
      return E_FAIL;
    for (const LONG object : objects_) {
      if (FAILED(registry_->Add(handle, object)))
        return E_FAIL;
    }
    return registry_->End(handle);
  }
  // Only records the handle and count, then reports success.
  HRESULT STDMETHODCALLTYPE RegistryDone(LONG handle, LONG count) override {
    log.Add({"RegistryDone", handle, count, {}, {}});
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE InitInstance(LONG, LONG, IUnknown*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DoneInstance() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved5(LONG, LONG, LONG, LONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ExecuteCommand(LONG, LONG, LONG, LONG, LONG, BSTR,
                                           VARIANT_BOOL*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Reserved7(LONG, LONG, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved8(LONG, LONG, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved9(LONG, BYTE*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Start() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved11(LONG, LONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved12() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Stop() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved14() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetDriverId(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetParam2(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetDeviceClass(IBCustomDeviceClass**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetName(BSTR*) override { return E_NOTIMPL; }

  CallLog log;

 private:
  IBObjectRegistry* registry_;  // the test keeps it alive
  std::vector<LONG> objects_;
};

// A device class object that records the network texts it receives and the registry refreshes it
// is asked for; fails them on request.
class TestDeviceClass : public com::ComObject<IBCustomDeviceClass> {
 public:
  // With the default S_OK both recorded callbacks succeed; a failing code makes both report that
  // failure.
  explicit TestDeviceClass(HRESULT answer = S_OK) : answer_(answer) {}

  HRESULT STDMETHODCALLTYPE ReceiveNetString(BSTR text, LONG id) override {
    // The text is kept as UTF-8 for comparison, and the id goes into first.
    log.Add({"ReceiveNetString", id, 0, com::BstrToUtf8(text), {}});
    return answer_;
  }

  HRESULT STDMETHODCALLTYPE CreateInstance(LONG, LONG, IUnknown**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved4() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Clear() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCore(IUnknown**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetCore(IUnknown*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RouteCommand(LONG, LONG, LONG, LONG, LONG, BSTR,
                                         VARIANT_BOOL*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetClassNumber(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetClassNumber(LONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved12(LONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CreateNetDriver(LONG, LONG, IUnknown**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DestroyNetDriver(LONG, LONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved15(LONG, LONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetName(LONG, LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved17() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved18() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved19(LONG, LONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved20(LONG, LONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved21(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE IsOPSClass(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetOPSNumber(LONG*) override { return E_NOTIMPL; }
  // The argument is recorded as first, with second and text left empty.
  HRESULT STDMETHODCALLTYPE RefreshRegistry(LONG argument) override {
    log.Add({"RefreshRegistry", argument, 0, {}, {}});
    return answer_;
  }
  HRESULT STDMETHODCALLTYPE Reserved25(LONG, LONG) override { return E_NOTIMPL; }

  CallLog log;

 private:
  const HRESULT answer_;
};
