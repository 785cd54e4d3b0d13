#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "common/com/ComPtr.h"
#include "driver/link/Clock.h"
#include "driver/link/FireSecClient.h"
#include "driver/link/LinkTiming.h"
#include "driver/link/NotificationServer.h"
#include "driver/protocol/FireSecLink.h"
#include "driver/protocol/LinkOwner.h"

namespace pyravex {

// The module's side of the connection to the FireSec integration client: one object per loaded
// driver module, owned by the module, which hands it to every instance as its FireSecLink. It
// holds the notification server, which serves the instance that last restarted it
// (`ServerOwner`), and the one HTTP client through which every command worker of the module posts.
//
// Threads: RestartServer and the destructor on host threads, serialised by `RestartLock`;
// HandleNotificationRequest on the server's connection threads; StartWorker on host threads.
// `OwnerLock` guards `ServerOwner`, held only to copy or replace the reference, so that a
// notification keeps its owner alive while it runs. Every notification is stamped with the local
// time of the link's clock as it arrives.
class TSDKDataModule final : public FireSecLink {
 public:
  // The module's link runs on the defaults and the system's clock.
  explicit TSDKDataModule(LinkTiming timing = {}, Clock& clock = SystemClock());
  // Stops the server, waiting for its connection threads, and drops the owner. The workers must
  // have been stopped before.
  ~TSDKDataModule();

  TSDKDataModule(const TSDKDataModule&) = delete;
  TSDKDataModule& operator=(const TSDKDataModule&) = delete;

  void RestartServer(LinkOwner& owner, LONG port) override;
  std::unique_ptr<CommandWorker> StartWorker(LinkOwner& owner, std::string url,
                                             TCommandList& queue) override;

  // The server's request handler, for every request whatever its method and path: reads the body
  // (at most NotificationServer::kMaxBodyBytes, else status 413) and hands it to the owner.
  // Answers 200 with an empty body when the notification was taken, 500 when it had no body or
  // was not well-formed XML, when its events could not all be stored, or when anything else
  // failed. Never throws.
  void HandleNotificationRequest(const httplib::Request& request, httplib::Response& response,
                                 const httplib::ContentReader& content);

  bool IsListening() const;

 private:
  com::ComPtr<LinkOwner> CurrentOwner() const;

  const LinkTiming Timing;
  Clock& Time;
  FireSecClient Client;  // every worker's exchanges

  mutable std::mutex OwnerLock;
  com::ComPtr<LinkOwner> ServerOwner;  // guarded by OwnerLock

  mutable std::mutex RestartLock;
  NotificationServer Server;  // guarded by RestartLock; calls HandleNotificationRequest
};

}  // namespace pyravex
