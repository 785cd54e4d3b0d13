#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "peer/CommandHandler.h"
#include "peer/CommandRecorder.h"
#include "peer/DocumentWriter.h"
#include "peer/Endpoint.h"
#include "peer/FaultMode.h"
#include "peer/HttpListener.h"
#include "peer/PeerLog.h"

namespace peer {

// The simulator's command port: the driver posts one command per request (the body, any path)
// and reads the reply body. Every request is recorded first, then the fault mode decides whether
// the command is carried out and how the reply looks.
//
// Threads: requests are served on the HTTP connection threads; in flapping mode a supervisor
// thread owned by this object opens and closes the port. `mutex_` guards the listener, the port,
// the stop flag and the garbage generator.
class CommandServer {
 public:
  CommandServer(Endpoint listen, FaultSettings fault, CommandHandler& handler,
                const DocumentWriter& writer, CommandRecorder* recorder, PeerLog& log);
  ~CommandServer();

  CommandServer(const CommandServer&) = delete;
  CommandServer& operator=(const CommandServer&) = delete;

  // Opens the port, except in the modes that keep it closed (flapping opens it at once, for its
  // first period). Throws std::runtime_error when the address cannot be bound.
  void Start();
  // Closes the port and wakes slow replies; they are then answered at once. Idempotent.
  void Stop();

  // The bound port (the one chosen for port 0); 0 while none has been bound yet.
  int Port() const;

 private:
  void Serve(const httplib::Request& request, httplib::Response& response);
  void Answer(const std::string& command, httplib::Response& response);
  void LogRefused(const std::string& command, std::string_view reply);
  std::unique_ptr<HttpListener> Open();
  void Flap();

  const Endpoint listen_;
  const FaultSettings fault_;
  CommandHandler& handler_;
  const DocumentWriter& writer_;
  CommandRecorder* const recorder_;  // may be null; not owned
  PeerLog& log_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;            // Stop wakes slow replies and the flapping supervisor
  bool stopping_ = false;                   // guarded by mutex_
  int port_ = 0;                            // guarded by mutex_
  std::unique_ptr<HttpListener> listener_;  // guarded by mutex_ (created and reset outside it)
  std::minstd_rand garbage_{20240601};      // guarded by mutex_
  std::thread flapper_;
};

}  // namespace peer
