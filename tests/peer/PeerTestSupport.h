#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "peer/FireSecPeer.h"
#include "peer/HttpListener.h"
#include "peer/ModelChanges.h"

// Helpers shared by the simulator's tests: a stand-in for the driver's notification server, a
// change recorder, a simulator running on free loopback ports, and reading a record file.
namespace peer_test {

using namespace std::chrono_literals;

// Every wait in these tests is bounded by this.
constexpr auto kWait = 5s;

// A parsed document as the driver would parse it (declared encoding honoured).
struct Received {
  std::string Body;
  std::string ContentType;
  std::shared_ptr<pugi::xml_document> Document;  // empty document when the body is not XML

  pugi::xml_node Root() const { return Document->document_element(); }
  std::string RootName() const { return Root().name(); }
};

// Stands in for the driver's notification server on a free loopback port: keeps every body
// posted to it and answers with the status set (200 unless told otherwise).
class NotificationReceiver {
 public:
  NotificationReceiver();

  peer::Endpoint Address() const { return {"127.0.0.1", listener_->Port()}; }
  void SetStatus(int status);

  // Waits until at least `count` documents have arrived (at most kWait); returns all so far.
  std::vector<Received> WaitFor(std::size_t count);
  // Every document so far, without waiting.
  std::vector<Received> All();

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<Received> received_;                // guarded by mutex_
  int status_ = 200;                              // guarded by mutex_
  std::unique_ptr<peer::HttpListener> listener_;  // last: stops before the rest goes
};

// Keeps every published change.
class RecordingSink : public peer::ChangeSink {
 public:
  void Publish(const peer::ModelChanges& changes) override;
  std::vector<peer::ModelChanges> Changes();

 private:
  std::mutex mutex_;
  std::vector<peer::ModelChanges> changes_;  // guarded by mutex_
};

// How a test wants its simulator.
struct PeerSetup {
  peer::FaultSettings Fault;
  std::optional<std::filesystem::path> RecordFile;
  peer::DocumentEncoding Encoding = peer::DocumentEncoding::Windows1251;
  int ListenPort = 0;  // 0: a free port
  std::unique_ptr<peer::StepSource> Source;
};

// A simulator of the built-in site on a command port of 127.0.0.1, pushing to its own receiver.
class RunningPeer {
 public:
  explicit RunningPeer(PeerSetup setup = {});
  ~RunningPeer();

  peer::FireSecPeer& Peer() { return *peer_; }
  NotificationReceiver& Receiver() { return receiver_; }
  int Port() const { return peer_->CommandPort(); }

  // Posts a command as the driver does and returns the reply body; nullopt when the exchange
  // failed (no connection, no reply in time).
  std::optional<std::string> Command(const std::string& text);

 private:
  NotificationReceiver receiver_;
  peer::PeerLog log_;
  std::unique_ptr<peer::FireSecPeer> peer_;
};

// Posts `body` to 127.0.0.1:port; the result of the exchange.
struct Exchange {
  bool Answered = false;  // a response arrived
  int Status = 0;
  std::string Body;
};
Exchange Post(int port, const std::string& body, std::chrono::milliseconds readTimeout = kWait);

// The lines of a file, without their line ends.
std::vector<std::string> ReadLines(const std::filesystem::path& path);

}  // namespace peer_test
