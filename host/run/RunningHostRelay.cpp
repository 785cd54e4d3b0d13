#include "host/run/RunningHostRelay.h"

#include <chrono>
#include <variant>

#include "host/run/ControlSocket.h"

namespace host::run {

namespace {

// The host reloads its tree on its main thread, which may be busy with an operator command.
constexpr std::chrono::seconds kReloadPatience{30};

}  // namespace

RunningHostRelay::RunningHostRelay(core::HostCore& core, std::filesystem::path database, Warn warn)
    : database_(std::move(database)), warn_(std::move(warn)) {
  subscription_ = core.Subscribe([this](const core::HostChange& change) {
    const auto* changed = std::get_if<core::ConfigurationChanged>(&change);
    if (!changed)
      return;
    std::lock_guard lock(mutex_);
    queue_.push_back({changed->driverType, changed->argument});
    queued_.notify_one();
  });
  // Last: a constructor that throws after it would leave a thread nobody joins.
  sender_ = std::thread([this] { SendQueued(); });
}

RunningHostRelay::~RunningHostRelay() {
  subscription_.Unsubscribe();
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
    queued_.notify_one();
  }
  sender_.join();
}

void RunningHostRelay::SendQueued() {
  std::unique_lock lock(mutex_);
  for (;;) {
    queued_.wait(lock, [this] { return closing_ || !queue_.empty(); });
    if (queue_.empty())
      return;
    const StoredConfiguration stored = queue_.front();
    queue_.pop_front();
    lock.unlock();
    Send(stored);
    lock.lock();
  }
}

void RunningHostRelay::Send(const StoredConfiguration& stored) {
  const std::string failure =
      "the host running on " + database_.string() + " did not take the stored configuration";
  try {
    const auto reply =
        DecodeReply(SendControlRequest(database_, EncodeRequest(stored), kReloadPatience));
    if (!reply)
      warn_(failure + ": it gave no answer; restart it to run on the new tree");
    else if (!reply->ok)
      warn_(failure + ": " + reply->message + "; restart it to run on the new tree");
  } catch (const NoHostRunning&) {
    // Nobody runs on the file: the next host reads the tree as stored.
  } catch (const std::exception& error) {
    warn_(failure + ": " + error.what() + "; restart it to run on the new tree");
  }
}

}  // namespace host::run
