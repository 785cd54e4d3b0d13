#include "driver/link/TSDKDataModule.h"

#include <httplib.h>

#include "common/log/ExceptionLogger.h"
#include "common/log/LogFile.h"
#include "driver/link/TCommandThread.h"

namespace pyravex {
namespace {

constexpr int kStatusRefused = 500;
constexpr int kStatusTooLarge = 413;

// The request body, or nullopt when it exceeds the bound (the response then says 413) or could
// not be read (the library has set an error status).
std::optional<std::string> ReadBody(const httplib::ContentReader& content,
                                    httplib::Response& response) {
  std::string body;
  bool tooLarge = false;
  const bool read = content([&](const char* data, std::size_t length) {
    if (length > NotificationServer::kMaxBodyBytes - body.size()) {
      tooLarge = true;
      return false;
    }
    body.append(data, length);
    return true;
  });
  // A declared length beyond the bound is refused by the library itself with 413.
  if (tooLarge || response.status == kStatusTooLarge) {
    response.status = kStatusTooLarge;
    return std::nullopt;
  }
  if (!read) {
    response.status = kStatusRefused;
    return std::nullopt;
  }
  return body;
}

}  // namespace

TSDKDataModule::TSDKDataModule(LinkTiming timing, Clock& clock)
    : Timing(timing),
      Time(clock),
      Server(
          [this](const httplib::Request& request, httplib::Response& response,
                 const httplib::ContentReader& content) {
            HandleNotificationRequest(request, response, content);
          },
          timing.ServerStopWait) {}

TSDKDataModule::~TSDKDataModule() {
  {
    std::lock_guard lock(RestartLock);
    Server.Stop();
  }
  com::ComPtr<LinkOwner> released;  // let go outside the lock: it may be the last reference
  std::lock_guard lock(OwnerLock);
  std::swap(released, ServerOwner);
}

void TSDKDataModule::RestartServer(LinkOwner& owner, LONG port) {
  std::lock_guard lock(RestartLock);
  Server.Stop();
  com::ComPtr<LinkOwner> previous(&owner);  // let go outside the lock below
  {
    std::lock_guard ownerLock(OwnerLock);
    std::swap(previous, ServerOwner);
  }
  if (!Server.Listen(port)) {
    logging::LogText("TSDKDataModule.RestartServer: cannot listen on port " + std::to_string(port));
    owner.OnServerCannotListen();
  }
}

std::unique_ptr<CommandWorker> TSDKDataModule::StartWorker(LinkOwner& owner, std::string url,
                                                           TCommandList& queue) {
  return threads::Thread::Create<TCommandThread>(owner, std::move(url), queue, Client, Timing,
                                                 Time);
}

void TSDKDataModule::HandleNotificationRequest(const httplib::Request&, httplib::Response& response,
                                               const httplib::ContentReader& content) {
  try {
    const std::optional<std::string> body = ReadBody(content, response);
    if (!body)
      return;
    const com::ComPtr<LinkOwner> owner = CurrentOwner();
    if (!owner) {
      response.status = kStatusRefused;
      return;
    }
    if (const std::optional<std::string> refused =
            owner->HandleNotification(*body, Time.LocalNow())) {
      logging::LogText("TSDKDataModule.HandleNotificationRequest: " + *refused);
      response.status = kStatusRefused;
    }
  } catch (...) {
    logging::LogText("TSDKDataModule.HandleNotificationRequest: Exception");
    logging::LogCaughtException();
    response.status = kStatusRefused;
  }
}

bool TSDKDataModule::IsListening() const {
  std::lock_guard lock(RestartLock);
  return Server.IsListening();
}

com::ComPtr<LinkOwner> TSDKDataModule::CurrentOwner() const {
  std::lock_guard lock(OwnerLock);
  return ServerOwner;
}

}  // namespace pyravex
