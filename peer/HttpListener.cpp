#include "peer/HttpListener.h"

#include <sys/socket.h>

#include <chrono>
#include <stdexcept>

namespace peer {

namespace {

// Commands and the notifications of a test site are small; anything larger is refused with 413.
constexpr std::size_t kMaxBody = 1024 * 1024;
constexpr time_t kKeepAliveSeconds = 1;

}  // namespace

HttpListener::HttpListener(const Endpoint& at, Handler handler) {
  server_.set_socket_options([](socket_t socket) {
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  server_.set_keep_alive_timeout(kKeepAliveSeconds);
  server_.set_payload_max_length(kMaxBody);
  server_.Post(".*", std::move(handler));

  if (at.Port == 0) {
    port_ = server_.bind_to_any_port(at.Host);
    if (port_ < 0)
      throw std::runtime_error("cannot listen on " + at.Host + ": no free port");
  } else {
    if (!server_.bind_to_port(at.Host, at.Port))
      throw std::runtime_error("cannot listen on " + at.ToString() +
                               ": address in use or not local");
    port_ = at.Port;
  }
  thread_ = std::thread([this] {
    server_.listen_after_bind();
    finished_ = true;
  });
  // stop() only takes effect once the server runs; until then it would leave the thread serving.
  while (!server_.is_running() && !finished_)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

HttpListener::~HttpListener() {
  server_.stop();
  thread_.join();
}

}  // namespace peer
