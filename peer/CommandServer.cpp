/*
 * Runs the command port. Start binds an HttpListener that hands each POST to Serve, except in Down
 * mode. In flapping mode, a thread running Flap closes and reopens that listener each period.
 * Serve records the body, then the fault mode either refuses the command with its own reply or
 * lets Answer pass it to the handler. Stop and Flap destroy listeners outside mutex_, and wake_
 * lets Stop cut short slow replies and flap periods.
 */
#include "peer/CommandServer.h"

#include <stdexcept>

namespace peer {

namespace {

// The log shows a reply only as far as fits on a line.
constexpr std::size_t kLoggedReply = 80;

// Cuts text to 80 characters plus "..." (a 100-character reply is logged as 83) and turns line
// ends into blanks, so each log entry stays on one line.
std::string Shortened(const std::string& text) {
  std::string line = text.size() > kLoggedReply ? text.substr(0, kLoggedReply) + "..." : text;
  for (char& c : line)
    if (c == '\r' || c == '\n')
      c = ' ';
  return line;
}

}  // namespace

CommandServer::CommandServer(Endpoint listen, FaultSettings fault, CommandHandler& handler,
                             const DocumentWriter& writer, CommandRecorder* recorder, PeerLog& log)
    : listen_(std::move(listen)),
      fault_(fault),
      handler_(handler),
      writer_(writer),
      recorder_(recorder),
      log_(log) {}

CommandServer::~CommandServer() {
  Stop();
}

void CommandServer::Start() {
  // Returning before Open leaves port_ at 0, so Port reports no bound port.
  if (fault_.Mode == FaultMode::Down) {
    log_.Write("fault \"down\": not listening for commands");
    return;
  }
  // Open takes mutex_ itself, so it must be called before locking here.
  auto listener = Open();
  {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
  }
  log_.Write("answering commands on " + listen_.Host + ':' + std::to_string(Port()) +
             (fault_.Mode == FaultMode::None
                  ? std::string()
                  : ", fault \"" + std::string(FaultModeName(fault_.Mode)) + '"'));
  // The flapper starts only after the first listener is stored, so its first period is an open
  // one.
  if (fault_.Mode == FaultMode::Flapping)
    flapper_ = std::thread([this] { Flap(); });
}

void CommandServer::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // Joining the flapper before taking listener_ keeps it from storing a reopened listener after
  // Stop has already moved the old one out.
  if (flapper_.joinable())
    flapper_.join();
  std::unique_ptr<HttpListener> listener;
  {
    std::lock_guard lock(mutex_);
    listener = std::move(listener_);
  }
  // Destroyed outside the lock: its connection threads may be waiting for it in Serve.
  listener.reset();
}

int CommandServer::Port() const {
  std::lock_guard lock(mutex_);
  return port_;
}

std::unique_ptr<HttpListener> CommandServer::Open() {
  Endpoint at = listen_;
  {
    std::lock_guard lock(mutex_);
    // Reusing the port bound earlier lets a reopened listener come back on the same port even when
    // the configured port is 0.
    if (port_ != 0)
      at.Port = port_;  // a port once chosen stays, so the driver finds it again after a flap
  }
  auto listener = std::make_unique<HttpListener>(
      at, [this](const httplib::Request& request, httplib::Response& response) {
        Serve(request, response);
      });
  std::lock_guard lock(mutex_);
  port_ = listener->Port();
  return listener;
}

void CommandServer::Flap() {
  // Start has already opened the port, so the first flip closes it.
  bool open = true;
  std::unique_lock lock(mutex_);
  for (;;) {
    // The predicate makes wait_for return true only when stopping_ is set; false means the period
    // simply elapsed.
    if (wake_.wait_for(lock, fault_.FlapPeriod, [this] { return stopping_; }))
      return;
    std::unique_ptr<HttpListener> listener = std::move(listener_);
    lock.unlock();
    // The listener is destroyed after unlocking, since its destructor waits for connection threads
    // that may be blocked on mutex_ in Serve.
    listener.reset();
    open = !open;
    if (open) {
      try {
        listener = Open();
        log_.Write("flap: listening again");
      } catch (const std::exception& e) {
        // A failed reopen leaves listener null, so this period stays closed as well.
        log_.Write(std::string("flap: ") + e.what());
      }
    } else {
      log_.Write("flap: not listening");
    }
    lock.lock();
    listener_ = std::move(listener);
  }
}

// Recording comes before the fault switch, so refused commands also appear in the record file.
void CommandServer::Serve(const httplib::Request& request, httplib::Response& response) {
  try {
    const std::string& command = request.body;
    if (recorder_)
      recorder_->Record(command);
    switch (fault_.Mode) {
      case FaultMode::Empty:
        response.status = 200;
        LogRefused(command, "an empty body");
        return;
      case FaultMode::Http500:
        response.status = 500;
        LogRefused(command, "status 500");
        return;
      case FaultMode::Garbage: {
        std::lock_guard lock(mutex_);
        response.set_content(GarbageReply(garbage_), "application/octet-stream");
        LogRefused(command, "garbage");
        return;
      }
      case FaultMode::Slow: {
        std::unique_lock lock(mutex_);
        // Stop ends this wait early; the break then answers the command as usual.
        wake_.wait_for(lock, fault_.SlowDelay, [this] { return stopping_; });
        break;
      }
      case FaultMode::None:
      case FaultMode::Down:
      case FaultMode::Flapping:
        break;
    }
    Answer(command, response);
  } catch (const std::exception& e) {
    log_.Write(std::string("command failed: ") + e.what());
    response.status = 500;
  }
}

void CommandServer::LogRefused(const std::string& command, std::string_view reply) {
  if (command != "Ping")
    log_.Write("command \"" + Shortened(command) + "\" not carried out, " + std::string(reply));
}

void CommandServer::Answer(const std::string& command, httplib::Response& response) {
  // The handler decides the body and whether it is XML; the writer supplies the content type with
  // the matching charset.
  const CommandReply reply = handler_.Handle(command);
  response.set_content(reply.Body,
                       reply.IsXml ? writer_.XmlContentType() : writer_.TextContentType());
  if (command != "Ping")
    log_.Write("command \"" + Shortened(command) + "\" -> " + Shortened(reply.Body));
}

}  // namespace peer
