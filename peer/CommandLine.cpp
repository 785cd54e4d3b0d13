/*
 * Builds the simulator's CLI11 parser, taking each option's default from the values already in
 * options. Endpoints and the fault mode are validated by the same parsers used afterwards. On
 * success, the parsed strings and numbers become the typed fields of PeerOptions. Options
 * constrain one another: --loop needs --scenario, --rate excludes it, and --seed needs --rate.
 */
#include "peer/CommandLine.h"

#include <CLI/CLI.hpp>

namespace peer {

namespace {

// A CLI11 check that accepts what ParseEndpoint accepts.
std::string CheckEndpoint(const std::string& text) {
  // An empty string accepts and the parser's message rejects, as CLI11 checks expect.
  try {
    ParseEndpoint(text);
    return {};
  } catch (const std::exception& e) {
    return e.what();
  }
}

std::string CheckFaultMode(const std::string& text) {
  if (ParseFaultMode(text))
    return {};
  return "\"" + text + "\" is not one of " + FaultModeNames();
}

}  // namespace

std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& options) {
  CLI::App app(
      "firesec-sim: stands in for the FireSec integration client. It answers the driver's "
      "commands on --listen from a simulated site (a FireSec configuration file, or a built-in "
      "demo site), keeps a journal of events, and pushes \"States\", \"ZoneStates\", \"Events\" "
      "and \"Notification\" documents to the driver's notification server at --push-to, driven "
      "by a scenario or a random generator.",
      "firesec-sim");

  // Text copies of the current values, so capture_default_str can show them in --help.
  std::string listen = options.Peer.Listen.ToString();
  std::string pushTo = options.Peer.PushTo.ToString();
  std::string fault = "none";
  std::string encoding = "windows-1251";
  int slowMs = static_cast<int>(options.Peer.Fault.SlowDelay.count());
  // Held in milliseconds but given in seconds; a 1500 ms default shows as 1.5.
  double flapSeconds = options.Peer.Fault.FlapPeriod.count() / 1000.0;
  std::string record;

  app.add_option("--fsc", options.ConfigFile, "FireSec configuration file (*.fsc) of the site")
      ->check(CLI::ExistingFile);
  app.add_option("--listen", listen,
                 "HOST:PORT on which commands are answered (the driver's "
                 "\"portclient\"; port 0: any free port)")
      ->check(CheckEndpoint)
      ->capture_default_str();
  app.add_option("--push-to", pushTo,
                 "HOST:PORT of the driver's notification server (its "
                 "\"portserver\")")
      ->check(CheckEndpoint)
      ->capture_default_str();
  auto* scenario = app.add_option("--scenario", options.ScenarioFile,
                                  "timeline of site activity to play (see "
                                  "samples/firesec-sim-demo.scenario for the format)")
                       ->check(CLI::ExistingFile);
  app.add_flag("--loop", options.Loop, "play the scenario over and over")->needs(scenario);
  auto* rate = app.add_option("--rate", options.Rate,
                              "invent random site activity at this many steps per second")
                   ->check(CLI::PositiveNumber)
                   ->excludes(scenario);
  app.add_option("--seed", options.Seed, "seed of the random activity (default: chosen and logged)")
      ->needs(rate);
  app.add_option("--fault", fault, "misbehave towards commands: " + FaultModeNames())
      ->check(CheckFaultMode)
      ->capture_default_str();
  app.add_option("--slow-ms", slowMs, "delay of every reply in --fault slow, milliseconds")
      ->check(CLI::Range(0, 3'600'000))
      ->capture_default_str();
  app.add_option("--flap-period", flapSeconds, "seconds up and seconds down in --fault flap")
      ->check(CLI::Range(0.01, 3600.0))
      ->capture_default_str();
  app.add_option("--record", record, "write every command received to this file, one per line");
  app.add_option("--encoding", encoding, "character set of the XML documents sent")
      ->check(CLI::IsMember({"windows-1251", "utf-8"}))
      ->capture_default_str();
  app.add_option("--for", options.RunSeconds,
                 "stop after this many seconds (default: until "
                 "SIGINT or SIGTERM)")
      ->check(CLI::PositiveNumber);
  app.add_flag("--quiet", options.Quiet, "write no log on stderr");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // app.exit prints the help or the error and returns the exit code, 0 for --help.
    return app.exit(e);
  }

  // Text given on the command line has already passed CheckEndpoint or CheckFaultMode; text not
  // given is a default set above.
  options.Peer.Listen = ParseEndpoint(listen);
  options.Peer.PushTo = ParseEndpoint(pushTo);
  options.Peer.Fault.Mode = *ParseFaultMode(fault);
  options.Peer.Fault.SlowDelay = std::chrono::milliseconds(slowMs);
  // Truncated to whole milliseconds: 0.0125 s becomes 12 ms.
  options.Peer.Fault.FlapPeriod =
      std::chrono::milliseconds(static_cast<long long>(flapSeconds * 1000));
  options.Peer.Encoding =
      encoding == "utf-8" ? DocumentEncoding::Utf8 : DocumentEncoding::Windows1251;
  // RecordFile keeps its prior value when --record is absent or empty.
  if (!record.empty())
    options.Peer.RecordFile = record;
  return std::nullopt;
}

}  // namespace peer
