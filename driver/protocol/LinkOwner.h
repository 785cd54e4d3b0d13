#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/com/Unknown.h"
#include "common/log/DateTimeText.h"

namespace pyravex {

// The driver instance as its link to the FireSec integration client sees it: what the link hands
// over (replies, pushed notifications, the state of the link) and where the exchange log goes.
// A COM object: the notification server keeps a reference to its owner; a worker's owner outlives
// the worker.
class LinkOwner : public IUnknown {
 public:
  // The worker's reports, on the worker's thread. Neither throws: a failure is written to the
  // diagnostic log and the rest of that report is dropped, so the worker goes on.
  virtual void OnLinkChanged(bool up) noexcept = 0;
  virtual void HandleReply(std::string_view reply, std::string_view commandText, bool expectOk,
                           LONG objectId) noexcept = 0;

  // One pushed notification, on a connection thread of the server, with the local time it
  // arrived. Nullopt when it was taken (whatever it held), or why it was refused without any
  // change: the body is empty or not a well-formed XML document, or the owner is shutting down.
  // Several may run at once.
  virtual std::optional<std::string> HandleNotification(std::string_view body,
                                                        const logging::LocalDateTime& received) = 0;

  // The server could not listen on the owner's port; on the host thread that restarted it.
  // Throws when the owner cannot report it.
  virtual void OnServerCannotListen() = 0;

  // Whether a worker writes the exchange log, and the folder it goes to.
  virtual bool LoggingEnabled() const = 0;
  virtual std::filesystem::path LogsFolder() const = 0;

 protected:
  ~LinkOwner() = default;
};

}  // namespace pyravex
