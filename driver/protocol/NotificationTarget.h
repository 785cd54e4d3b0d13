#pragma once

#include <memory>

#include "common/com/Types.h"
#include "driver/protocol/EquipmentRegistry.h"
#include "driver/protocol/StateDefinitionTable.h"
#include "driver/protocol/StateWriter.h"

namespace pyravex {

// What the FireSec integration client's notifications and event lists act on: the driver
// instance, called on the server's connection threads and on the worker. Registry and definitions
// are consistent views that stay valid for as long as the caller holds them; the writes follow
// the instance's rules (nothing for a device or zone while it is inactive). The writes may throw
// when the host fails.
class NotificationTarget {
 public:
  // A writer for the states of one list.
  virtual std::unique_ptr<StateBatch> BeginStates() = 0;

  virtual std::shared_ptr<const EquipmentRegistry> Registry() const = 0;
  virtual std::shared_ptr<const StateDefinitionTable> StateDefinitions() const = 0;

  // Posts a host event at `time`; object 0 is the driver node.
  virtual void PostEvent(LONG objectId, LONG eventCode, DATE time) = 0;
  // Host state 2 on every device and zone.
  virtual void MarkAllNoLink() = 0;
  // Queues "States" and "ZoneStates" for the driver node.
  virtual void RequestStates() = 0;

  // The number of the last FireSec event taken over, and its persistence in the host. An event
  // is taken over once its number is stored: saved first, then set, so that a number the host
  // could not store (SaveLastMesID throws) is not taken for stored.
  virtual void SetLastMesID(LONG value) = 0;
  virtual void SaveLastMesID(LONG value) = 0;

  // Whether a pushed event list may be taken now. Not while events the host could not store are
  // owed: the pull that brings them again brings the list's events too.
  virtual bool TakesPushedEvents() = 0;
  // A pushed list's events could not all be stored (ParseEvents): the journal is to be pulled
  // again from LastMesID.
  virtual void PushedEventsNotStored() = 0;

 protected:
  ~NotificationTarget() = default;
};

}  // namespace pyravex
