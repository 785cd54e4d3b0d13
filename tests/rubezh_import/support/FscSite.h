#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// Small FireSec configuration files written by the tests, in the vendor's shape: windows-1251
// XML with the root "config", the equipment types first, then zones, then devices.
namespace pyratune::import_testing {

// The equipment types every file declares, by their "drv" index.
inline constexpr int kPanel = 1;      // a device (kind 5, image 5)
inline constexpr int kDetector = 2;   // an input (kind 6, image 6)
inline constexpr int kRelay = 3;      // an output (kind 10, image 10)
inline constexpr int kChannel = 4;    // a device (kind 5, image 20)
inline constexpr int kIndicator = 5;  // an indicator panel (kind 5, image 35)
// Declared by no "drv": the device's kind is 0.
inline constexpr int kUndeclared = 9;

struct FscZone {
  int Number = 0;
  std::string Name;
  // The zone's "idx", by which devices name it; the number plus 100 when 0.
  int Index = 0;
};

struct FscDevice {
  FscDevice(int type, int address, std::string name, std::string guid, std::vector<int> zones = {},
            std::vector<FscDevice> children = {}, std::vector<std::string> indicatorZones = {})
      : Type(type),
        Address(address),
        Name(std::move(name)),
        Guid(std::move(guid)),
        Zones(std::move(zones)),
        Children(std::move(children)),
        IndicatorZones(std::move(indicatorZones)) {}

  int Type = kPanel;
  int Address = 0;
  std::string Name;
  // Without braces; empty: the device has no identifier.
  std::string Guid;
  // Numbers of the zones the device names ("inZ"), in order; repeats are written as given.
  std::vector<int> Zones;
  std::vector<FscDevice> Children;
  // An indicator panel's zone entries (its "LEDProperties" of type 0).
  std::vector<std::string> IndicatorZones;
};

struct FscSite {
  std::vector<FscZone> Zones;
  std::vector<FscDevice> Devices;

  // The file's text, UTF-8.
  std::string Text() const;
  // Writes the file as windows-1251 and gives its path.
  std::filesystem::path Write(const std::filesystem::path& file) const;
};

// An identifier made from a number: "00000000-0000-0000-0000-0000000000NN" (upper case hex).
std::string TestGuid(int number);

}  // namespace pyratune::import_testing
