#pragma once

#include <string>

#include "configurator/rubezh/TRubezhList.h"

namespace pyratune {

// The driver's settings node (host kind 26): the connection to the FireSec integration client
// and the text of the last imported configuration file, kept as parameters of its host node
// ("ip", "portserver", "portclient", "logging", "config"), which the driver reads.
class TRubezhOptions : public TRubezhList {
 public:
  TRubezhOptions();

  // The settings on host node `subDevice` of `driver`. Host failures throw.
  static TRubezhOptions* New(com::ComPtr<IBSubDevice> subDevice, bool isNew,
                             TCustomNodeData* driver);

  // The list creation, then the host node gets kind 26.
  void Create(com::ComPtr<IBSubDevice> subDevice, TCustomNodeData* parent, bool isNew) override;
  // The list's items, then the five parameters (defaults where the host has none).
  void ReadContent() override;
  // The list's name, then the five parameters.
  void SaveData() override;

  // What the settings are while the host node has none stored.
  static constexpr const char* kDefaultIp = "127.0.0.1";
  static constexpr LONG kDefaultPortServer = 8096;
  static constexpr LONG kDefaultPortClient = 8097;

  // Text of the last imported FireSec file: "config".
  std::string ConfigText;
  // Address of the computer running the FireSec integration client: "ip".
  std::string Ip = kDefaultIp;
  // Port of the driver's own HTTP server: "portserver".
  LONG PortServer = kDefaultPortServer;
  // Port at which the FireSec integration client is contacted: "portclient".
  LONG PortClient = kDefaultPortClient;
  // Exchange logging: "logging".
  bool Logging = false;
};

}  // namespace pyratune
