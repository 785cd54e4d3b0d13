#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

// The things that can happen on the simulated site, whether a scenario line, the random generator
// or an operator at the panel makes them happen. Devices are named as a scenario names them: by
// short address or by UID.
namespace peer {

struct DeviceStateStep {
  std::string Device;
  std::string Code;  // a state code of the device's type
  bool Added = true;
};

struct ZoneStateStep {
  int Zone = 0;
  std::string ClassName;
  bool Added = true;
};

struct GuardStep {
  int Zone = 0;
  bool Armed = true;
};

enum class ResetKind { Fire, Alarm };

struct ResetStep {
  ResetKind Kind = ResetKind::Fire;
};

struct EventStep {
  std::string Kind;  // an event kind name
  std::optional<std::string> Device;
  std::optional<int> Zone;
  std::optional<std::string> Text;                             // replaces the kind's description
  std::optional<std::pair<std::uint8_t, std::uint8_t>> Bytes;  // replace the kind's two bytes
};

struct StatusStep {
  std::string Text;
};

using StepAction =
    std::variant<DeviceStateStep, ZoneStateStep, GuardStep, ResetStep, EventStep, StatusStep>;

// A short description for the log, e.g. "state 0\1 +Fire".
std::string Describe(const StepAction& action);

}  // namespace peer
