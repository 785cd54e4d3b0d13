// firesec-sim: the FireSec integration client stand-in. See CommandLine.cpp for its options.

#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <iostream>
#include <random>
#include <sstream>

#include "peer/CommandLine.h"
#include "peer/DefaultSite.h"
#include "peer/FireSecPeer.h"
#include "peer/RandomGenerator.h"
#include "peer/Scenario.h"
#include "peer/SiteLoader.h"

namespace {

// Blocks SIGINT and SIGTERM in this thread and every thread started after it, so that they are
// taken only by WaitForStop.
sigset_t BlockStopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  return signals;
}

// Returns when a stop signal arrives or, with a duration, when it has passed.
void WaitForStop(const sigset_t& signals, std::optional<double> seconds, peer::PeerLog& log) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = seconds ? Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(*seconds))
                                : Clock::time_point::max();
  for (;;) {
    const auto now = Clock::now();
    if (now >= deadline) {
      log.Write("time is up, stopping");
      return;
    }
    // Wake at least hourly, so that the remaining time always fits a timespec.
    const auto wait = std::min<Clock::duration>(deadline - now, std::chrono::hours(1));
    const auto wholeSeconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
    const timespec timeout{
        static_cast<time_t>(wholeSeconds.count()),
        static_cast<long>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(wait - wholeSeconds).count())};
    const int signal = sigtimedwait(&signals, nullptr, &timeout);
    if (signal > 0) {
      log.Write(std::string(signal == SIGINT ? "SIGINT" : "SIGTERM") + ", stopping");
      return;
    }
  }
}

std::string SiteSummary(const peer::Site& site) {
  std::size_t guardZones = 0;
  for (const peer::SiteZone& zone : site.Zones)
    guardZones += zone.GuardZone ? 1 : 0;
  std::ostringstream text;
  text << site.Devices.size() << " devices, " << site.Zones.size() << " zones (" << guardZones
       << " guard)";
  return text.str();
}

int Run(const peer::CommandLine& options, const sigset_t& signals) {
  peer::PeerLog log = options.Quiet ? peer::PeerLog() : peer::PeerLog(std::cerr);
  peer::Site site =
      options.ConfigFile ? peer::LoadSiteFile(*options.ConfigFile) : peer::DefaultSite();
  log.Write("site " + (options.ConfigFile ? options.ConfigFile->string() : "built in") + ": " +
            SiteSummary(site));

  peer::FireSecPeer simulator(std::move(site), options.Peer, log);
  if (options.ScenarioFile) {
    simulator.Play(std::make_unique<peer::ScenarioSource>(
        peer::LoadScenarioFile(*options.ScenarioFile, simulator.Model()), options.Loop));
    log.Write("playing " + options.ScenarioFile->string() + (options.Loop ? " in a loop" : ""));
  } else if (options.Rate) {
    const std::uint64_t seed = options.Seed ? *options.Seed : std::random_device()();
    simulator.Play(std::make_unique<peer::RandomGenerator>(simulator.Model(), *options.Rate, seed));
    log.Write("random activity, " + std::to_string(*options.Rate) + " steps per second, --seed " +
              std::to_string(seed));
  }
  log.Write("pushing to " + options.Peer.PushTo.ToString());
  simulator.Start();
  WaitForStop(signals, options.RunSeconds, log);
  simulator.Stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  peer::CommandLine options;
  if (const std::optional<int> exitCode = peer::ParseCommandLine(argc, argv, options))
    return *exitCode;
  const sigset_t signals = BlockStopSignals();
  try {
    return Run(options, signals);
  } catch (const std::exception& e) {
    std::istringstream lines(e.what());
    for (std::string line; std::getline(lines, line);)
      std::cerr << "firesec-sim: error: " << line << '\n';
    return 1;
  }
}
