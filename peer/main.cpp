// firesec-sim: the FireSec integration client stand-in. See CommandLine.cpp for its options.

#include <iostream>
#include <random>
#include <sstream>

#include "common/posix/StopSignals.h"
#include "peer/CommandLine.h"
#include "peer/DefaultSite.h"
#include "peer/FireSecPeer.h"
#include "peer/RandomGenerator.h"
#include "peer/Scenario.h"
#include "peer/SiteLoader.h"

namespace {

// Returns when a stop signal arrives or, with a duration, when it has passed.
void WaitForStop(const posix::StopSignals& signals, std::optional<double> seconds,
                 peer::PeerLog& log) {
  // Wait returns 0 when the duration passed without a signal, and the signal number otherwise.
  const int signal = signals.Wait(seconds);
  log.Write(signal == 0 ? std::string("time is up, stopping")
                        : std::string(posix::StopSignals::Name(signal)) + ", stopping");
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

int Run(const peer::CommandLine& options, const posix::StopSignals& signals) {
  // When Quiet is set, the default-constructed log is used instead of one on standard error.
  peer::PeerLog log = options.Quiet ? peer::PeerLog() : peer::PeerLog(std::cerr);
  // Without a configuration file, the built-in site is used.
  peer::Site site =
      options.ConfigFile ? peer::LoadSiteFile(*options.ConfigFile) : peer::DefaultSite();
  log.Write("site " + (options.ConfigFile ? options.ConfigFile->string() : "built in") + ": " +
            SiteSummary(site));

  peer::FireSecPeer simulator(std::move(site), options.Peer, log);
  // A scenario file takes precedence over a rate; with neither, nothing is handed to Play.
  if (options.ScenarioFile) {
    // The scenario is checked against the simulator's model before play, so a bad file throws
    // here, before Start.
    simulator.Play(std::make_unique<peer::ScenarioSource>(
        peer::LoadScenarioFile(*options.ScenarioFile, simulator.Model()), options.Loop));
    log.Write("playing " + options.ScenarioFile->string() + (options.Loop ? " in a loop" : ""));
  } else if (options.Rate) {
    // The seed is logged so that a random run can be repeated by passing it back.
    const std::uint64_t seed = options.Seed ? *options.Seed : std::random_device()();
    simulator.Play(std::make_unique<peer::RandomGenerator>(simulator.Model(), *options.Rate, seed));
    log.Write("random activity, " + std::to_string(*options.Rate) + " steps per second, --seed " +
              std::to_string(seed));
  }
  log.Write("pushing to " + options.Peer.PushTo.ToString());
  // Sources are handed over before Start, and Stop follows the wait.
  simulator.Start();
  WaitForStop(signals, options.RunSeconds, log);
  simulator.Stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  peer::CommandLine options;
  // When parsing returns an exit code, the program ends with it before signal handling or the
  // simulation starts.
  if (const std::optional<int> exitCode = peer::ParseCommandLine(argc, argv, options))
    return *exitCode;
  // Before any thread starts, so that every thread leaves the stop signals to WaitForStop.
  const posix::StopSignals signals;
  try {
    return Run(options, signals);
  } catch (const std::exception& e) {
    // Error messages may span several lines, such as the one-per-line scenario errors, and each
    // line is printed with its own prefix.
    std::istringstream lines(e.what());
    for (std::string line; std::getline(lines, line);)
      std::cerr << "firesec-sim: error: " << line << '\n';
    return 1;
  }
}
