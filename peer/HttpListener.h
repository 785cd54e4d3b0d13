#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include <httplib.h>

#include "peer/Endpoint.h"

namespace peer {

// One cpp-httplib server bound to an address and serving POST requests to any path on its own
// thread, from construction to destruction. The socket is bound with SO_REUSEADDR (so a taken port
// is an error, not a silently shared one) and binding is checked, so construction either leaves a
// server that accepts connections or throws. Used for the simulator's command port and by tests
// as the driver's notification server.
class HttpListener {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  // Binds `at` (port 0: a free port) and starts serving with `handler`, which runs on the
  // server's connection threads and must not throw. Throws std::runtime_error when the address
  // cannot be bound.
  HttpListener(const Endpoint& at, Handler handler);
  // Stops accepting at once and returns when every connection thread has ended (an idle
  // keep-alive connection holds it for at most one second).
  ~HttpListener();

  HttpListener(const HttpListener&) = delete;
  HttpListener& operator=(const HttpListener&) = delete;

  int Port() const { return port_; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::atomic<bool> finished_ = false;  // set by thread_ when the server has ended
  std::thread thread_;
};

}  // namespace peer
