#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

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
// The instance lets go of the server when it is done (ReleaseServer), so that the server never
// keeps an instance, and with it the module, alive.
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

  // A document with more markup than this (its '<' and '=' characters, which bound its elements,
  // texts and attributes) is refused with status 413 before it is parsed: the parsed tree takes
  // some 64 bytes a node, so the bound keeps one parse under about 130 MB whatever the body.
  static constexpr std::size_t kMaxMarkup = 2'000'000;

  void RestartServer(LinkOwner& owner, LONG port, std::string_view firesecAddress) override;
  void ReleaseServer(LinkOwner& owner) override;
  std::unique_ptr<CommandWorker> StartWorker(LinkOwner& owner, std::string url,
                                             TCommandList& queue) override;

  // The server's request handler, for every request whatever its method and path: hands the body
  // to the owner. The status of the reply: 200 when the notification was taken, 413 when it has
  // more than kMaxMarkup markup, 500 when it had no body or was not well-formed XML, when its
  // events could not all be stored, or when anything else failed. Never throws.
  int HandleNotificationRequest(const NotificationRequest& request);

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
