#pragma once

#include <string>
#include <string_view>

#include "peer/DocumentWriter.h"
#include "peer/ModelChanges.h"
#include "peer/PeerModel.h"

namespace peer {

// A reply to one command: its body and whether it is an XML document (for the Content-Type).
struct CommandReply {
  std::string Body;
  bool IsXml = false;
};

// Answers the driver's commands from the model, as the integration client does:
//
// | command                  | reply                                                          |
// |--------------------------|----------------------------------------------------------------|
// | Ping                     | "Pong"                                                         |
// | ResetFire, ResetAlarm    | "ok"; every Fire (Alarm) state goes away, a journal event      |
// | Zone:Guard:Set:N         | "ok" for a guard zone (armed, pushed, journal event);          |
// | Zone:Guard:Unset:N       | "is not guard zone" for a fire zone; "unknown zone" otherwise   |
// | DeviceRegistry           | the invented state vocabulary                                  |
// | LastEventID              | the newest journal number, "0" for an empty journal            |
// | Events:N:M               | the journal events numbered above N, at most M (0: all)        |
// | States, ZoneStates       | the snapshots                                                  |
// | anything else            | "unknown command"                                              |
//
// What a command changes is handed to the sink before the reply is returned. Any thread may call
// Handle; the model serialises the changes.
class CommandHandler {
 public:
  CommandHandler(PeerModel& model, ChangeSink& sink, const DocumentWriter& writer)
      : model_(model), sink_(sink), writer_(writer) {}

  CommandReply Handle(std::string_view command);

 private:
  CommandReply Guard(std::string_view zoneText, bool armed);
  CommandReply Events(std::string_view arguments);

  PeerModel& model_;
  ChangeSink& sink_;
  const DocumentWriter& writer_;
};

}  // namespace peer
