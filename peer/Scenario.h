#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "peer/StepAction.h"

namespace peer {

class PeerModel;

// A scenario is a timeline of things that happen on the site, written as a text file (UTF-8), one
// step per line:
//
//   # a comment; blank lines are ignored, and so is everything after a "#" that starts a word
//   TIME ACTION ARGUMENTS...
//
// TIME is seconds from the start ("0", "2.5", at most millisecond precision) or "+SECONDS" after
// the previous step; times never go back. Actions:
//
//   state DEVICE +CODE | -CODE       a device state appears or goes away (code of its type,
//                                    see the "DeviceRegistry" reply, e.g. +Fire, -Attention)
//   zone ZONE +CLASS | -CLASS        a zone state class appears or goes away
//   guard ZONE on | off              a guard zone is armed or disarmed at the panel
//   reset fire | alarm               fire or alarm states are reset at the panel
//   event KIND [device=DEVICE] [zone=ZONE] [bytes=HH:HH] [text="TEXT"]
//                                    a journal event; KIND is one of fire, alarm, attention,
//                                    malfunction, guard-on, guard-off, reset-fire, reset-alarm,
//                                    link-lost, link-restored; bytes= replaces its first and sixth
//                                    raw byte, text= its description
//   status "TEXT"                    a status message ("Notification")
//
// DEVICE is a short address (0\1) or an equipment UID; ZONE a zone number. A text in double quotes
// may hold blanks but no double quote.
struct TimedStep {
  std::chrono::milliseconds At{0};  // from the start of the scenario
  int Line = 0;
  StepAction Action;
};

using Scenario = std::vector<TimedStep>;

struct ScenarioError {
  int Line = 0;
  std::string Message;
};

struct ParsedScenario {
  Scenario Steps;
  std::vector<ScenarioError> Errors;  // every line in error, in order; Steps holds the others
};

// Reads the text's syntax; names of devices, states and zones are not looked up.
ParsedScenario ParseScenario(std::string_view text);

// Looks every step's names up in the model, without changing it.
std::vector<ScenarioError> CheckScenario(const Scenario& scenario, const PeerModel& model);

// Reads, parses and checks a scenario file. Throws std::runtime_error whose message has one line
// "FILE:LINE: message" per error, syntax and names alike, by line.
Scenario LoadScenarioFile(const std::filesystem::path& path, const PeerModel& model);

}  // namespace peer
