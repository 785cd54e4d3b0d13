#include "driver/core/HostEvents.h"

#include "common/com/ComPtr.h"
#include "common/host/HostCall.h"

namespace pyravex {

void PostHostEvent(IBCore& core, LONG objectId, LONG eventCode, DATE time) {
  com::ComPtr<IBEventService> events;
  host::CheckHost(core.GetEventService(events.ReleaseAndGetAddressOf()), "IBCore.GetEventService");
  if (!events)
    throw host::HostCallError(E_POINTER, "IBCore.GetEventService");
  com::ComPtr<IBEvent> event;
  host::CheckHost(events->CreateEvent(objectId, eventCode, event.ReleaseAndGetAddressOf()),
                  "IBEventService.CreateEvent");
  if (!event)
    throw host::HostCallError(E_POINTER, "IBEventService.CreateEvent");
  host::CheckHost(event->SetTime(time), "IBEvent.SetTime");
  host::CheckHost(events->PostEvent(event.Get()), "IBEventService.PostEvent");
}

}  // namespace pyravex
