/*
 * Posts one host event through the core's event service. The service is fetched, an event is
 * created for the object and code, given its time and posted. Each failing host call is thrown as
 * HostCallError.
 */
#include "driver/core/HostEvents.h"

#include "common/com/ComPtr.h"
#include "common/host/HostCall.h"
#include "driver/core/HostService.h"

namespace pyravex {

void PostHostEvent(IBCore& core, LONG objectId, LONG eventCode, DATE time) {
  const com::ComPtr<IBEventService> events =
      RequireService(core, &IBCore::GetEventService, "IBCore.GetEventService");
  com::ComPtr<IBEvent> event;
  host::CheckHost(events->CreateEvent(objectId, eventCode, event.ReleaseAndGetAddressOf()),
                  "IBEventService.CreateEvent");
  // A call that reports success but gives no event counts as a failure of CreateEvent.
  if (!event)
    throw host::HostCallError(E_POINTER, "IBEventService.CreateEvent");
  host::CheckHost(event->SetTime(time), "IBEvent.SetTime");
  host::CheckHost(events->PostEvent(event.Get()), "IBEventService.PostEvent");
}

}  // namespace pyravex
