#include "driver/link/TSDKDataModule.h"

#include <algorithm>
#include <cctype>

#include <boost/asio/ip/address.hpp>

#include "common/log/ExceptionLogger.h"
#include "common/log/LogFile.h"
#include "driver/link/TCommandThread.h"

namespace pyravex {
namespace {

constexpr int kStatusTaken = 200;
constexpr int kStatusTooLarge = 413;
constexpr int kStatusRefused = 500;

// Whether the FireSec integration client at `address` runs on this computer and reaches the
// server through the loopback interface.
bool IsLoopback(std::string_view address) {
  constexpr std::string_view kLocalHost = "localhost";
  if (std::ranges::equal(address, kLocalHost, [](char given, char expected) {
        return std::tolower(static_cast<unsigned char>(given)) == expected;
      })) {
    return true;
  }
  boost::system::error_code error;
  const boost::asio::ip::address parsed =
      boost::asio::ip::make_address(std::string(address), error);
  return !error && parsed.is_loopback();
}

// Whether `body` has more markup than a parse may take.
bool TooMuchMarkup(std::string_view body) {
  std::size_t markup = 0;
  for (const char c : body) {
    if ((c == '<' || c == '=') && ++markup > TSDKDataModule::kMaxMarkup)
      return true;
  }
  return false;
}

}  // namespace

TSDKDataModule::TSDKDataModule(LinkTiming timing, Clock& clock)
    : Timing(timing),
      Time(clock),
      Client(clock),
      Server(
          [this](const NotificationRequest& request) { return HandleNotificationRequest(request); },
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

void TSDKDataModule::RestartServer(LinkOwner& owner, LONG port, std::string_view firesecAddress) {
  std::lock_guard lock(RestartLock);
  Server.Stop();
  com::ComPtr<LinkOwner> previous(&owner);  // let go outside the lock below
  {
    std::lock_guard ownerLock(OwnerLock);
    std::swap(previous, ServerOwner);
  }
  const ListenScope scope =
      IsLoopback(firesecAddress) ? ListenScope::LoopbackOnly : ListenScope::EveryAddress;
  if (!Server.Listen(port, scope)) {
    logging::LogText("TSDKDataModule.RestartServer: cannot listen on port " + std::to_string(port));
    owner.OnServerCannotListen();
  }
}

void TSDKDataModule::ReleaseServer(LinkOwner& owner) {
  std::lock_guard lock(RestartLock);
  if (CurrentOwner().Get() != &owner)
    return;
  // Nothing may reach the instance once it is done: the server stops before it is let go (and
  // outside the owner's lock, which the requests under way still take).
  Server.Stop();
  com::ComPtr<LinkOwner> released;  // let go outside the lock: it may be the last reference
  std::lock_guard ownerLock(OwnerLock);
  std::swap(released, ServerOwner);
}

std::unique_ptr<CommandWorker> TSDKDataModule::StartWorker(LinkOwner& owner, std::string url,
                                                           TCommandList& queue) {
  return threads::Thread::Create<TCommandThread>(owner, std::move(url), queue, Client, Timing,
                                                 Time);
}

int TSDKDataModule::HandleNotificationRequest(const NotificationRequest& request) {
  try {
    if (TooMuchMarkup(request.Body)) {
      logging::LogText("TSDKDataModule.HandleNotificationRequest: more than " +
                       std::to_string(kMaxMarkup) + " markup characters, refused");
      return kStatusTooLarge;
    }
    const com::ComPtr<LinkOwner> owner = CurrentOwner();
    if (!owner)
      return kStatusRefused;
    if (const std::optional<std::string> refused =
            owner->HandleNotification(request.Body, Time.LocalNow())) {
      logging::LogText("TSDKDataModule.HandleNotificationRequest: " + *refused);
      return kStatusRefused;
    }
    return kStatusTaken;
  } catch (...) {
    logging::LogText("TSDKDataModule.HandleNotificationRequest: Exception");
    logging::LogCaughtException();
    return kStatusRefused;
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
