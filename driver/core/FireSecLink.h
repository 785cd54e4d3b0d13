#pragma once

#include <memory>
#include <string>

#include <pugixml.hpp>

#include "common/com/Types.h"

namespace pyravex {

class TRubezhR3Int;
class TCommandList;

// The worker that sends one instance's queued commands to the FireSec integration client: created
// by the instance's Start, ended by its Stop, both on host threads.
class CommandWorker {
 public:
  virtual ~CommandWorker() = default;
  // Asks the worker to end and waits for it: 3000 ms, then it is forced to end and waited for
  // 1000 ms more. The queue stays as it is; a later worker takes it up.
  virtual void Stop() = 0;
};

// The module's side of the connection to the FireSec integration client, shared by every
// instance of the loaded module: the notification server (which serves the instance that last
// restarted it) and the command workers. The module installs one when it loads; without one,
// nothing listens and nothing is sent, while the instances keep their own state (registry,
// states, queue) exactly as with one.
class FireSecLink {
 public:
  // Stops listening, makes `owner` the instance that notifications go to and listens on `port`;
  // when it cannot listen it posts event 3 on `owner`. The link keeps a COM reference to its owner
  // until the next restart or until the module unloads.
  virtual void RestartServer(TRubezhR3Int& owner, LONG port) = 0;

  // Processes the "event" elements of an event list on `owner`. `pulled` lists (the reply to an
  // "Events:" command, on the worker's thread) leave the stored event number unchanged.
  virtual void ParseEvents(TRubezhR3Int& owner, const pugi::xml_document& events, bool pulled) = 0;

  // Creates and starts the worker for `owner`'s queue, posting to `url`. The worker calls back
  // OnLinkChanged and HandleReply on its own thread. Throws when it cannot be created.
  virtual std::unique_ptr<CommandWorker> StartWorker(TRubezhR3Int& owner, std::string url,
                                                     TCommandList& queue) = 0;

 protected:
  ~FireSecLink() = default;
};

// The module's link; nullptr until one is installed. The link must outlive every instance that
// may use it (installed at module load, removed at unload).
FireSecLink* InstalledFireSecLink();
void InstallFireSecLink(FireSecLink* link);

}  // namespace pyravex
