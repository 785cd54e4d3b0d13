/*
 * Creates event objects and posts them to the live writer. An event remembers an object id and a
 * code, plus a time once SetTime is called. PostEvent accepts only its own events: it queries the
 * private IHostEvent interface, reads the contents back through it and adds the time of posting.
 */
#include "host/services/EventService.h"

#include <mutex>
#include <optional>

#include "host/base/HostMethod.h"
#include "host/base/OleDate.h"

namespace host::services {

namespace {

// A snapshot of one event; `time` stays empty until SetTime is called.
struct EventContents {
  LONG objectId;
  LONG code;
  std::optional<DATE> time;
};

// Lets the service read back an event it made; no other object answers it.
struct IHostEvent : IUnknown {
  static constexpr IID Iid = com::MakeGuid("{84911259-4DD7-4F34-AB4C-C31E142B815F}");
  using BaseInterface = IUnknown;

  // Returns a copy taken under the event's lock, so a concurrent SetTime cannot tear it.
  virtual EventContents Contents() const = 0;

 protected:
  // Protected, so the interface pointer cannot be deleted directly; lifetime goes through
  // reference counting.
  ~IHostEvent() = default;
};

// One event between CreateEvent and PostEvent. `mutex_` guards `time_`: a plug-in may hand the
// event to another thread.
class EventObject : public com::ComObject<IBEvent, IHostEvent> {
 public:
  EventObject(LONG objectId, LONG code) : objectId_(objectId), code_(code) {}

  HRESULT STDMETHODCALLTYPE Reserved3() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved4() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved5() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved6() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved7() override { return E_NOTIMPL; }
  // May be called repeatedly; the last time set is the one posted.
  HRESULT STDMETHODCALLTYPE SetTime(DATE time) override {
    std::lock_guard lock(mutex_);
    time_ = time;
    return S_OK;
  }

  EventContents Contents() const override {
    std::lock_guard lock(mutex_);
    return {objectId_, code_, time_};
  }

 private:
  const LONG objectId_;
  const LONG code_;
  mutable std::mutex mutex_;
  std::optional<DATE> time_;
};

}  // namespace

HRESULT EventService::CreateEvent(LONG objectId, LONG code, IBEvent** event) {
  return HostMethod([&] {
    auto& out = OutArgument(event);
    // Detach hands the single reference to the caller.
    out = com::MakeCom<EventObject>(objectId, code).Detach();
  });
}

HRESULT EventService::PostEvent(IBEvent* event) {
  return HostMethod([&] {
    if (!event)
      throw HostError(E_POINTER, "null event");
    com::ComPtr<IHostEvent> own;
    // The HRESULT is not checked; a null `own` is what tells a foreign event apart.
    event->QueryInterface(IHostEvent::Iid, own.ReleaseAndGetVoidAddressOf());
    if (!own)
      throw HostError(E_INVALIDARG, "the event was not made by this event service");
    const EventContents contents = own->Contents();
    const DATE posted = OleDateNow();
    // Example: with no SetTime and a post at 45000.5, both times are 45000.5. After
    // SetTime(45000.25), the event time is 45000.25 and the posted time is still now.
    const DATE eventTime = contents.time.value_or(posted);
    // The event's contents stay as they are, so posting it again writes another entry.
    writer_->PostEvent({contents.objectId, contents.code, eventTime, posted});
  });
}

}  // namespace host::services
