/*
 * Assembles the simulator from its parts, each built from members declared earlier in the header,
 * which sets their initialization order. The writer feeds the push client, the handler and the
 * server, and the recorder pointer reaches the server.
 */
#include "peer/FireSecPeer.h"

namespace peer {

FireSecPeer::FireSecPeer(Site site, PeerOptions options, PeerLog& log)
    : log_(log),
      model_(std::move(site)),
      writer_(options.Encoding),
      pushes_(options.PushTo, writer_, log),
      handler_(model_, pushes_, writer_),
      recorder_(OpenRecorder(options)),
      server_(options.Listen, options.Fault, handler_, writer_, recorder_.get(), log) {}

FireSecPeer::~FireSecPeer() {
  Stop();
}

std::unique_ptr<CommandRecorder> FireSecPeer::OpenRecorder(const PeerOptions& options) {
  if (!options.RecordFile)
    return nullptr;
  return std::make_unique<CommandRecorder>(*options.RecordFile);
}

void FireSecPeer::Play(std::unique_ptr<StepSource> source) {
  player_ = std::make_unique<Player>(std::move(source), model_, pushes_, log_);
}

void FireSecPeer::Start() {
  server_.Start();
  if (player_)
    player_->Start();
}

void FireSecPeer::Stop() {
  // The player and the handler both hold pushes_, so the push client is stopped after them.
  if (player_)
    player_->Stop();
  server_.Stop();
  pushes_.Stop();
}

ModelChanges FireSecPeer::Perform(const StepAction& action) {
  ModelChanges changes = model_.Apply(action);
  log_.Write(Describe(action));
  pushes_.Publish(changes);
  return changes;
}

bool FireSecPeer::WaitPlayed(std::chrono::milliseconds timeout) {
  // Returns false at once when there is no player, without waiting.
  return player_ && player_->WaitFinished(timeout);
}

}  // namespace peer
