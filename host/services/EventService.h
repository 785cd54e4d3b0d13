#pragma once

#include <memory>

#include "common/com/ComObject.h"
#include "common/host/Services.h"
#include "host/storage/LiveWriter.h"

namespace host::services {

// The event service (IBCore 6). CreateEvent makes an event for an object id and a code; its
// SetTime (position 8) sets the event time (local automation date); PostEvent hands it to the
// live writer with the event time (now when none was set) and the time posted (now), which
// stores it in the journal as its comment says. An event may be posted more than once; each post
// is one entry. An event that this service did not create is E_INVALIDARG. Thread-safe.
class EventService : public com::ComObject<IBEventService> {
 public:
  explicit EventService(std::shared_ptr<storage::LiveWriter> writer) : writer_(std::move(writer)) {}

  HRESULT STDMETHODCALLTYPE PostEvent(IBEvent* event) override;
  HRESULT STDMETHODCALLTYPE CreateEvent(LONG objectId, LONG code, IBEvent** event) override;

 private:
  const std::shared_ptr<storage::LiveWriter> writer_;
};

}  // namespace host::services
