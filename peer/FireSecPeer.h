#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "common/host/ConnectionDefaults.h"
#include "peer/CommandHandler.h"
#include "peer/CommandRecorder.h"
#include "peer/CommandServer.h"
#include "peer/DocumentWriter.h"
#include "peer/Endpoint.h"
#include "peer/FaultMode.h"
#include "peer/PeerLog.h"
#include "peer/PeerModel.h"
#include "peer/Player.h"
#include "peer/PushClient.h"
#include "peer/StepSource.h"

namespace peer {

struct PeerOptions {
  // Where the driver's settings point by default: it sends commands to "portclient" and listens
  // for notifications on "portserver".
  Endpoint Listen{std::string(host::connection::kDefaultIp), host::connection::kDefaultPortClient};
  Endpoint PushTo{std::string(host::connection::kDefaultIp), host::connection::kDefaultPortServer};
  FaultSettings Fault;
  std::optional<std::filesystem::path> RecordFile;
  DocumentEncoding Encoding = DocumentEncoding::Windows1251;
};

// The whole simulated integration client: the site model, the command port, the push client and
// the player, wired together. Owns all of them; the log is the caller's.
//
// Life: construct (opens the record file), optionally Play, Start, then Stop (or destroy).
// Construction, Play, Start and Stop belong to one controlling thread; Model may be used from any.
class FireSecPeer {
 public:
  // Throws std::runtime_error when the record file cannot be written.
  FireSecPeer(Site site, PeerOptions options, PeerLog& log);
  ~FireSecPeer();

  FireSecPeer(const FireSecPeer&) = delete;
  FireSecPeer& operator=(const FireSecPeer&) = delete;

  // The steps to play once started; call before Start.
  void Play(std::unique_ptr<StepSource> source);

  // Opens the command port and starts playing. Throws std::runtime_error when the port cannot be
  // bound.
  void Start();
  // Stops playing, closes the command port, and gives the pushes still queued a second to go out.
  // Idempotent.
  void Stop();

  // Makes one step happen on the site now and pushes what it changed, as a scenario line would.
  // Any thread. Throws std::invalid_argument, changing nothing, for a step the site cannot take.
  ModelChanges Perform(const StepAction& action);

  // The bound command port; 0 when not listening.
  int CommandPort() const { return server_.Port(); }
  PeerModel& Model() { return model_; }
  const PushClient& Pushes() const { return pushes_; }
  // Waits for the steps to run out; false on time-out or when nothing plays.
  bool WaitPlayed(std::chrono::milliseconds timeout);

 private:
  static std::unique_ptr<CommandRecorder> OpenRecorder(const PeerOptions& options);

  PeerLog& log_;
  PeerModel model_;
  const DocumentWriter writer_;
  PushClient pushes_;
  CommandHandler handler_;
  std::unique_ptr<CommandRecorder> recorder_;
  CommandServer server_;
  std::unique_ptr<Player> player_;
};

}  // namespace peer
