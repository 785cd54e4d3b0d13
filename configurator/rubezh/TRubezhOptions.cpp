/*
 * Keeps the driver settings node, a TRubezhList of the settings kind whose host node also stores
 * five parameters. Create replaces the kind that the list creation stamped. ReadContent loads the
 * list, then reads the five values with defaults. SaveData saves the list, then writes all five
 * back. Both parameter steps are skipped without a host node, so the fields keep what they held.
 */
#include "configurator/rubezh/TRubezhOptions.h"

#include <memory>

#include "common/host/HostNodes.h"
#include "common/host/NodeKinds.h"
#include "configurator/rubezh/RubezhFrameClasses.h"

namespace pyratune {

namespace {

constexpr const char* kConfig = "config";
constexpr const char* kIp = "ip";
constexpr const char* kPortServer = "portserver";
constexpr const char* kPortClient = "portclient";
constexpr const char* kLogging = "logging";

}  // namespace

TRubezhOptions::TRubezhOptions() : TRubezhList(host::node_kind::kDriverSettings) {}

TRubezhOptions* TRubezhOptions::New(com::ComPtr<IBSubDevice> subDevice, bool isNew,
                                    TCustomNodeData* driver) {
  return RunCreation(std::make_unique<TRubezhOptions>(), [&](TRubezhOptions& options) {
    options.Create(std::move(subDevice), driver, isNew);
  });
}

void TRubezhOptions::Create(com::ComPtr<IBSubDevice> subDevice, TCustomNodeData* parent,
                            bool isNew) {
  TRubezhList::Create(std::move(subDevice), parent, isNew);
  // TRubezhList::Create has just given the host node the grouping kind. This step runs after it so
  // that the settings kind is what stays on both the object and the host node.
  Kind = host::node_kind::kDriverSettings;
  if (SubDevice)
    host::SetNodeKind(*SubDevice.Get(), Kind);
  FrameClass = &kFormRubezhDrvOp;
}

void TRubezhOptions::ReadContent() {
  TRubezhList::ReadContent();
  if (!SubDevice)
    return;
  const com::ComPtr<IBParams> params = host::NodeParams(*SubDevice.Get());
  ConfigText = host::ReadStringParam(*params.Get(), kConfig, "");
  Ip = host::ReadStringParam(*params.Get(), kIp, kDefaultIp);
  PortServer = host::ReadIntParam(*params.Get(), kPortServer, kDefaultPortServer);
  PortClient = host::ReadIntParam(*params.Get(), kPortClient, kDefaultPortClient);
  Logging = host::ReadFlagParam(*params.Get(), kLogging, false);
}

void TRubezhOptions::SaveData() {
  TRubezhList::SaveData();
  if (!SubDevice)
    return;
  const com::ComPtr<IBParams> params = host::NodeParams(*SubDevice.Get());
  // All five are written on every save, defaults included, so the host node holds stored values
  // even when the user changed none.
  host::WriteStringParam(*params.Get(), kConfig, ConfigText);
  host::WriteStringParam(*params.Get(), kIp, Ip);
  host::WriteIntParam(*params.Get(), kPortServer, PortServer);
  host::WriteIntParam(*params.Get(), kPortClient, PortClient);
  host::WriteFlagParam(*params.Get(), kLogging, Logging);
}

}  // namespace pyratune
