#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "testing/FreePort.h"

namespace httplib {
class Server;
}

// A FireSec integration client on loopback for the driver's tests: it answers the driver's
// commands as the test scripts it and pushes notifications to the driver's server.
namespace pyravex::testkit {

struct PeerRequest {
  std::string Method;
  std::string Path;
  std::string Accept;
  std::string Body;
};

struct PeerReply {
  int Status = 200;
  std::string Body;
};

// The replies of a well-behaved FireSec integration client with nothing to report: "Pong" to
// "Ping", "ok" to guard commands, "0" to "LastEventID", empty documents to the rest.
PeerReply StandardReply(const std::string& command);

// Listens on 127.0.0.1 at a free port of its own once Up, records every request and answers
// through a responder that a test may replace at any time. While it is down it holds its port,
// so that the driver's attempts are refused and no other test's server can answer them. Requests
// are served on the server's threads; `mutex_` guards the record and the responder.
class ScriptedPeer {
 public:
  using Responder = std::function<PeerReply(const std::string& command)>;

  explicit ScriptedPeer(Responder responder = StandardReply);
  ~ScriptedPeer();

  int Port() const { return port_.Port(); }
  void Up();
  void Down();
  void SetResponder(Responder responder);

  std::vector<PeerRequest> Requests() const;
  // The bodies of the requests, in arrival order, without the keep-alive.
  std::vector<std::string> Commands() const;
  std::size_t RequestCount() const;

 private:
  HeldPort port_;
  mutable std::mutex mutex_;
  Responder responder_;                      // guarded by mutex_
  std::vector<PeerRequest> requests_;        // guarded by mutex_
  std::unique_ptr<httplib::Server> server_;  // Up and Down only
  std::thread listener_;                     // Up and Down only
};

// Pushes `body` to the notification server on 127.0.0.1:`port`; the status, or -1 without an
// answer.
int PostNotification(int port, const std::string& body);

}  // namespace pyravex::testkit
