/*
 * An HTTP server on loopback that records each POST and answers it through a replaceable
 * responder, plus a helper that posts notifications to the driver. Up builds a fresh server,
 * releases the held port just before binding it, and serves on a thread. Down stops and joins that
 * thread, drops the server and holds the port again, so the port number stays the same across
 * restarts.
 */
#include "testing/ScriptedPeer.h"

#include <sys/socket.h>

#include <stdexcept>

#include <httplib.h>

#include "testing/Eventually.h"
#include "testing/FreePort.h"

namespace pyravex::testkit {

PeerReply StandardReply(const std::string& command) {
  if (command == "Ping")
    return {200, "Pong"};
  if (command.starts_with("Zone:Guard:"))
    return {200, "ok"};
  if (command == "LastEventID")
    return {200, "0"};
  if (command == "DeviceRegistry")
    return {200, "<?xml version=\"1.0\" encoding=\"utf-8\"?><DeviceRegistry/>"};
  if (command == "States")
    return {200, "<States/>"};
  if (command == "ZoneStates")
    return {200, "<ZoneStates/>"};
  if (command.starts_with("Events:"))
    return {200, "<Events/>"};
  // Any unlisted command still gets 200 and "ok".
  return {200, "ok"};
}

ScriptedPeer::ScriptedPeer(Responder responder) : responder_(std::move(responder)) {}

ScriptedPeer::~ScriptedPeer() {
  Down();
}

void ScriptedPeer::Up() {
  // Up on a running peer does nothing, just as Down does on a stopped one.
  if (server_)
    return;
  server_ = std::make_unique<httplib::Server>();
  // With SO_REUSEADDR on both sides, the server can bind the port HeldPort just released, and
  // HeldPort can retake it after Down.
  server_->set_socket_options([](socket_t sock) {
    const int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // The ".*" pattern matches every path, so every POST is recorded and answered.
  server_->Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
    Responder responder;
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(
          {request.method, request.path, request.get_header_value("Accept"), request.body});
      // The responder is copied under the lock and called outside it. SetResponder can swap it
      // mid-request without changing a reply already under way, and a slow responder does not
      // block the readers.
      responder = responder_;
    }
    const PeerReply reply = responder(request.body);
    response.status = reply.Status;
    response.set_content(reply.Body, "text/plain");
  });
  // The port is released only just before bind, which keeps short the time in which another
  // program could take it.
  port_.Release();
  if (!server_->bind_to_port("127.0.0.1", port_.Port()))
    throw std::runtime_error("the peer cannot listen on " + std::to_string(port_.Port()));
  // listen_after_bind blocks on this thread until stop. Eventually waits up to its default 5 s for
  // the server to report running, so the first request a test sends finds it listening.
  listener_ = std::thread([this] { server_->listen_after_bind(); });
  Eventually([this] { return server_->is_running(); });
}

void ScriptedPeer::Down() {
  if (!server_)
    return;
  // stop makes listen_after_bind return so that join can finish, and the server is destroyed only
  // after its thread has ended.
  server_->stop();
  listener_.join();
  server_.reset();
  // Once the port is held again, the driver's connections are refused until the next Up.
  port_.Hold();
}

void ScriptedPeer::SetResponder(Responder responder) {
  std::lock_guard lock(mutex_);
  responder_ = std::move(responder);
}

std::vector<PeerRequest> ScriptedPeer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<std::string> ScriptedPeer::Commands() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> commands;
  for (const PeerRequest& request : requests_) {
    // Bodies equal to "Ping" are left out, and every other body keeps its arrival order.
    if (request.Body != "Ping")
      commands.push_back(request.Body);
  }
  return commands;
}

std::size_t ScriptedPeer::RequestCount() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

int PostNotification(int port, const std::string& body) {
  // A fresh client is made on each call; a failed connection gives no result, and so -1.
  httplib::Client client("127.0.0.1", port);
  const httplib::Result result = client.Post("/", body, "text/xml");
  return result ? result->status : -1;
}

}  // namespace pyravex::testkit
