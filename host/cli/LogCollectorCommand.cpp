#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <iostream>
#include <memory>
#include <mutex>

#include "common/log/CollectorProtocol.h"
#include "common/log/LogCollectorServer.h"
#include "common/posix/StopSignals.h"
#include "host/cli/Commands.h"

namespace host::cli {

namespace {

struct LogCollectorOptions {
  std::string socket;
  bool raw = false;
  std::size_t count = 0;
};

// Listens until interrupted (or until `count` messages have arrived) and prints each message:
// its text on one line, or with --raw exactly the bytes of the message (header and text).
void RunLogCollector(const LogCollectorOptions& options) {
  // Before the serving thread starts, which so leaves the signals to the wait below.
  const posix::StopSignals stopSignals;
  std::mutex outputMutex;
  std::atomic<std::size_t> received{0};
  const std::string socket =
      options.socket.empty() ? logging::CollectorSocketPath() : options.socket;
  logging::LogCollectorServer server(socket, [&](const std::string& text) {
    {
      std::lock_guard lock(outputMutex);
      if (options.raw) {
        std::cout << logging::FrameCollectorMessage(text);
      } else {
        std::cout << text << '\n';
      }
      std::cout.flush();
    }
    // Enough: the wait below takes this as a request to stop.
    if (options.count != 0 && ++received == options.count)
      ::kill(::getpid(), SIGTERM);
  });
  std::cerr << "velantis-host: collecting log messages on " << server.SocketPath() << std::endl;
  stopSignals.Wait(std::nullopt);
}

}  // namespace

void AddLogCollectorCommand(CLI::App& app) {
  auto options = std::make_shared<LogCollectorOptions>();
  auto* command = app.add_subcommand(
      "log-collector",
      "Listens on the log collector socket and prints each message it receives, until "
      "interrupted.");
  command->add_option("--socket", options->socket,
                      "the socket to listen on (default: Velantis.OutLogger in "
                      "$XDG_RUNTIME_DIR)");
  command->add_flag("--raw", options->raw,
                    "print the exact bytes of each message (header and text) instead of its text");
  command->add_option("--count", options->count, "stop after this many messages");
  command->callback([options] { RunLogCollector(*options); });
}

}  // namespace host::cli
