/*
 * Maps fault modes to and from their command-line names through one table, whose order also sets
 * the order of FaultModeNames, and builds random garbage replies.
 */
#include "peer/FaultMode.h"

#include <array>
#include <utility>

namespace peer {

namespace {

constexpr std::array<std::pair<FaultMode, std::string_view>, 7> kNames{{
    {FaultMode::None, "none"},
    {FaultMode::Down, "down"},
    {FaultMode::Slow, "slow"},
    {FaultMode::Empty, "empty"},
    {FaultMode::Http500, "500"},
    {FaultMode::Garbage, "garbage"},
    {FaultMode::Flapping, "flap"},
}};

constexpr std::size_t kGarbageLength = 32;

}  // namespace

std::optional<FaultMode> ParseFaultMode(std::string_view name) {
  for (const auto& [mode, text] : kNames)
    if (text == name)
      return mode;
  return std::nullopt;
}

std::string_view FaultModeName(FaultMode mode) {
  for (const auto& [m, text] : kNames)
    if (m == mode)
      return text;
  return "?";
}

std::string FaultModeNames() {
  std::string names;
  for (const auto& [mode, text] : kNames) {
    if (!names.empty())
      names += '|';
    names += text;
  }
  return names;
}

std::string GarbageReply(std::minstd_rand& random) {
  std::uniform_int_distribution<int> byte(0, 254);
  std::string reply = "<";
  // Starting from "<", the loop adds bytes until the reply is 32 long, that is 31 random bytes.
  while (reply.size() < kGarbageLength) {
    const int value = byte(random);
    // Values from '>' (62) upward are shifted by one, so 0 to 61 stay and 62 to 254 become 63 to
    // 255; '>' never appears.
    reply += static_cast<char>(value >= '>' ? value + 1 : value);
  }
  return reply;
}

}  // namespace peer
