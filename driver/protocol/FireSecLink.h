#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/com/Types.h"

namespace pyravex {

class LinkOwner;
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
// restarted it) and the command workers. The module owns it and hands it to each instance it
// creates; it outlives them all. An instance without one keeps its own state (registry, states,
// queue) exactly as with one, while nothing listens and nothing is sent.
class FireSecLink {
 public:
  // Stops listening, makes `owner` the instance that notifications go to and listens on `port`:
  // on the loopback address alone when `firesecAddress` (where the FireSec integration client
  // runs) is this computer's loopback, else on every address. When it cannot listen it tells
  // `owner` (OnServerCannotListen, whose failure it passes on). The link keeps a COM reference to
  // its owner until the next restart or ReleaseServer.
  virtual void RestartServer(LinkOwner& owner, LONG port, std::string_view firesecAddress) = 0;

  // When `owner` is the instance that notifications go to: stops listening and lets it go, so that
  // nothing of the link keeps the instance (and so the module) alive once it is done. No effect
  // for any other instance.
  virtual void ReleaseServer(LinkOwner& owner) = 0;

  // Creates and starts the worker for `owner`'s queue, posting to `url`. The worker calls back
  // OnLinkChanged and HandleReply on its own thread; `owner` and `queue` outlive it. Throws when
  // it cannot be created.
  virtual std::unique_ptr<CommandWorker> StartWorker(LinkOwner& owner, std::string url,
                                                     TCommandList& queue) = 0;

 protected:
  ~FireSecLink() = default;
};

}  // namespace pyravex
