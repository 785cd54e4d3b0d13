#pragma once

#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace peer {

// Ways the simulated integration client misbehaves towards the driver's commands, for tests and
// demonstrations of link supervision. Pushes are not affected.
enum class FaultMode {
  None,      // "none": every command is answered
  Down,      // "down": nothing listens on the command port; connections are refused
  Slow,      // "slow": every command is answered after a delay
  Empty,     // "empty": status 200 with an empty body; the command is not carried out
  Http500,   // "500": status 500; the command is not carried out
  Garbage,   // "garbage": status 200 with bytes that are neither a reply nor XML; not carried out
  Flapping,  // "flap": listening for one period, refusing connections for the next, and so on
};

struct FaultSettings {
  FaultMode Mode = FaultMode::None;
  std::chrono::milliseconds SlowDelay{3000};
  std::chrono::milliseconds FlapPeriod{5000};
};

// The mode of a name above; nullopt for any other text.
std::optional<FaultMode> ParseFaultMode(std::string_view name);
std::string_view FaultModeName(FaultMode mode);
// Every name, separated by "|", for help texts.
std::string FaultModeNames();

// A garbage reply: "<" followed by 31 bytes of any value but ">", so it starts like XML and can
// never be well-formed.
std::string GarbageReply(std::minstd_rand& random);

}  // namespace peer
