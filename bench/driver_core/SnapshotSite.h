#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "driver/protocol/TDevItem.h"
#include "driver/protocol/TDevStateItem.h"

// A synthetic site for the benchmarks: devices of many equipment types with GUID-length texts,
// the "DeviceRegistry" definitions of those types, and a "States" reply naming every device.
namespace pyravex::bench {

struct SnapshotSite {
  std::vector<TDevItem> Devices;
  std::vector<TDevItem> Zones;
  std::vector<TDevStateItem> Definitions;
  std::string StatesReply;
};

inline std::string GuidText(unsigned group, unsigned number) {
  char text[40];
  std::snprintf(text, sizeof text, "%08X-0000-4000-8000-%012X", group, number);
  return text;
}

// `devices` devices and as many zones; 40 types of 25 states each (every other type has an
// "OnGuard" state); the reply gives every device two states, in an order unrelated to the
// registry's.
inline SnapshotSite MakeSnapshotSite(unsigned devices) {
  constexpr unsigned kTypes = 40;
  constexpr unsigned kStatesPerType = 25;
  SnapshotSite site;
  for (unsigned type = 0; type < kTypes; ++type) {
    for (unsigned state = 0; state < kStatesPerType; ++state) {
      const bool onGuard = state == 0 && type % 2 == 0;
      // Mostly alarms, some quiet states, children affected now and then.
      const LONG hostState = onGuard ? 34 : (state % 7 == 4 ? -1 : 4);
      site.Definitions.emplace_back(GuidText(0xA0000000u + type, 0),
                                    onGuard ? "OnGuard" : "Code" + std::to_string(state),
                                    static_cast<LONG>(state), hostState, state % 5 == 0);
    }
  }
  for (unsigned i = 0; i < devices; ++i) {
    const std::string shortAddress = std::to_string(i / 1000 + 1) + "\\" +
                                     std::to_string(i / 100 % 10 + 1) + "\\" +
                                     std::to_string(i % 100 + 1);
    site.Devices.emplace_back(GuidText(0x10000000u, i), GuidText(0xA0000000u + i % kTypes, 0),
                              static_cast<LONG>(i + 100), shortAddress);
    const std::string number = std::to_string(i + 1);
    site.Zones.emplace_back(number, "zone", static_cast<LONG>(devices + i + 100), number);
  }
  std::string& reply = site.StatesReply;
  reply = R"(<?xml version="1.0" encoding="windows-1251"?><States>)";
  // A stride through the devices (7919 is prime: each device once while `devices` is not a
  // multiple of it), not in registry order.
  for (unsigned k = 0; k < devices; ++k) {
    const TDevItem& device = site.Devices[(k * 7919u) % devices];
    reply += R"(<device name=")" + device.ShortAddress + R"("><state id=")" +
             std::to_string(k % kStatesPerType) + R"("/><state id=")" +
             std::to_string((k + 3) % kStatesPerType) + R"("/></device>)";
  }
  reply += "</States>";
  return site;
}

}  // namespace pyravex::bench
