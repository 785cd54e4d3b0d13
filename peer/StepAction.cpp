/*
 * Renders a step action as one log line in the scenario's own action syntax, without a time, by
 * visiting the variant with one lambda per step kind.
 */
#include "peer/StepAction.h"

#include <cstdio>

#include "peer/Overloaded.h"

namespace peer {

namespace {

std::string Sign(bool added) {
  return added ? "+" : "-";
}

std::string Hex(std::uint8_t value) {
  char text[3];
  // Two uppercase hex digits plus the terminator fill the three-byte buffer, so 4 prints as 04.
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

}  // namespace

std::string Describe(const StepAction& action) {
  return std::visit(
      Overloaded{
          [](const DeviceStateStep& s) {
            return "state " + s.Device + ' ' + Sign(s.Added) + s.Code;
          },
          [](const ZoneStateStep& s) {
            return "zone " + std::to_string(s.Zone) + ' ' + Sign(s.Added) + s.ClassName;
          },
          [](const GuardStep& s) {
            return "guard " + std::to_string(s.Zone) + (s.Armed ? " on" : " off");
          },
          [](const ResetStep& s) {
            return std::string(s.Kind == ResetKind::Fire ? "reset fire" : "reset alarm");
          },
          [](const EventStep& s) {
            std::string text = "event " + s.Kind;
            if (s.Device)
              text += " device=" + *s.Device;
            if (s.Zone)
              text += " zone=" + std::to_string(*s.Zone);
            if (s.Bytes)
              text += " bytes=" + Hex(s.Bytes->first) + ':' + Hex(s.Bytes->second);
            // The text is put in double quotes as it stands, without escaping.
            if (s.Text)
              text += " text=\"" + *s.Text + '"';
            return text;
          },
          [](const StatusStep& s) { return "status \"" + s.Text + '"'; },
      },
      action);
}

}  // namespace peer
