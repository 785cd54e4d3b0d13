#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "peer/FireSecPeer.h"

namespace peer {

// What the command line of firesec-sim asks for.
struct CommandLine {
  PeerOptions Peer;
  std::optional<std::filesystem::path> ConfigFile;  // --fsc; the built-in site without it
  std::optional<std::filesystem::path> ScenarioFile;
  bool Loop = false;
  std::optional<double> Rate;  // random steps per second
  std::optional<std::uint64_t> Seed;
  std::optional<double> RunSeconds;  // --for; until a signal without it
  bool Quiet = false;
};

// Parses the arguments. On --help, or on bad input, prints what CLI11 prints (usage on stdout, one
// clear error line on stderr) and returns the exit code to end with; otherwise fills `options`
// and returns nullopt.
std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& options);

}  // namespace peer
