/*
 * Implements the driver node. Creation adds its settings, device list and zone list nodes from the
 * host's member lists. Saving commits its host subtree before the base class save. Destruction
 * drops unsaved host changes and frees the three nodes.
 */
#include "configurator/rubezh/TRubezhDrv.h"

#include "common/host/HostNodes.h"
#include "common/host/NodeKinds.h"
#include "common/log/LogFile.h"
#include "configurator/framework/ConfiguratorCore.h"
#include "configurator/framework/FrameClasses.h"
#include "configurator/framework/GroupNode.h"
#include "configurator/rubezh/RubezhDescriptions.h"
#include "configurator/rubezh/TRubezhList.h"
#include "configurator/rubezh/TRubezhOptions.h"

namespace pyratune {

namespace {

// The driver node's member lists that name its sub-nodes.
constexpr LONG kDeviceListMembers = 0;
constexpr LONG kZoneListMembers = 1;
constexpr LONG kSettingsMembers = 3;

constexpr LONG kDriverImage = 26;

}  // namespace

// Registers the node class under the name "TRubezhDrv", with CreateDriverNode making its
// instances.
const DriverNodeFactory TRubezhDrv::Class{"TRubezhDrv", &CreateDriverNode<TRubezhDrv>};

TRubezhDrv::TRubezhDrv() {
  NameTemplate = "Драйвер Рубеж";
  Description = DriverDescription();
}

TRubezhDrv::~TRubezhDrv() {
  // A failing discard is logged and swallowed, since an exception leaving a destructor would end
  // the program.
  try {
    if (SubDevice)
      host::DiscardNodeChanges(*SubDevice.Get());
  } catch (...) {
    logging::LogText("TRubezhDrv.Destroy: Exception");
  }
  delete ZonesNode;
  delete DevicesNode;
  delete OptionsNode;
}

void TRubezhDrv::Create(com::ComPtr<IBSubDevice> subDevice, TCustomNodeData* parent, bool isNew) {
  // The base creation runs first because subDevice is moved into it, and the SubDevice member read
  // below comes from there.
  TDrvNodeData::Create(std::move(subDevice), parent, isNew);
  ImageIndex = kDriverImage;
  // Without a host node no sub-nodes are made and the three pointers stay null, which the
  // destructor's deletes accept.
  if (SubDevice) {
    IBSubDevice& node = *SubDevice.Get();
    OptionsNode = TRubezhOptions::New(GetGroupNode(kSettingsMembers, node), false, this);
    DevicesNode = TRubezhList::New(host::node_kind::kDevice, false, this,
                                   GetGroupNode(kDeviceListMembers, node));
    ZonesNode =
        TRubezhList::New(host::node_kind::kZone, false, this, GetGroupNode(kZoneListMembers, node));
  }
  FrameClass = &kFrmDeviceDefault;
}

void TRubezhDrv::SaveData() {
  // The commit runs before the base save, so a throwing commit skips it.
  SaveInThread(ConfiguratorCore(), SubDevice);
  TDrvNodeData::SaveData();
}

}  // namespace pyratune
