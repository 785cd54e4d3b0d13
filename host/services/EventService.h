#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "common/com/ComObject.h"
#include "common/host/Services.h"
#include "host/storage/EventJournal.h"

namespace host::services {

// The event service (IBCore 6). CreateEvent makes an event for an object id and a code; its
// SetTime (position 8) sets the event time (local automation date); PostEvent appends it to the
// durable journal at once, with the event time (now when none was set) and the time posted (now),
// then tells the listener. An event may be posted more than once; each post is one entry. An
// event that this service did not create is E_INVALIDARG. Thread-safe.
class EventService : public com::ComObject<IBEventService> {
 public:
  using PostListener = std::function<void(const storage::JournalEntry&)>;

  EventService(std::shared_ptr<storage::HostDatabase> database, PostListener onPosted)
      : journal_(std::move(database)), onPosted_(std::move(onPosted)) {}

  HRESULT STDMETHODCALLTYPE PostEvent(IBEvent* event) override;
  HRESULT STDMETHODCALLTYPE CreateEvent(LONG objectId, LONG code, IBEvent** event) override;

 private:
  storage::EventJournal journal_;
  const PostListener onPosted_;
};

}  // namespace host::services
