#pragma once

#include <optional>
#include <string>
#include <vector>

#include "peer/Journal.h"

namespace peer {

// A device state that appeared or went away, as it is pushed in a "States" document.
struct DeviceStateChange {
  std::string DeviceUid;
  std::string Code;
  int StateId = 0;
  bool Added = false;
};

// A zone state class that appeared or went away, as it is pushed in a "ZoneStates" document.
struct ZoneStateChange {
  int Zone = 0;
  std::string ClassName;
  bool Added = false;
};

// Everything one change of the simulated site makes the integration client tell the driver, in
// the order it is pushed: device states, zone states, new journal events, a status message.
struct ModelChanges {
  std::vector<DeviceStateChange> Devices;
  std::vector<ZoneStateChange> Zones;
  std::vector<JournalEvent> Events;
  std::optional<std::string> Status;

  bool Empty() const { return Devices.empty() && Zones.empty() && Events.empty() && !Status; }
};

// Where changes go once they are made: the push client in the simulator, a recorder in tests.
// Publish may be called from any thread and must not block for long.
class ChangeSink {
 public:
  virtual ~ChangeSink() = default;
  virtual void Publish(const ModelChanges& changes) = 0;
};

}  // namespace peer
