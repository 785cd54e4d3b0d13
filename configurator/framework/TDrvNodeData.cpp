/*
 * Creates driver nodes like any other node, then makes each its own Driver and records the drivers
 * list; reading also takes the host name even when it is empty.
 */
#include "configurator/framework/TDrvNodeData.h"

#include "common/host/HostNodes.h"
#include "common/log/LogFile.h"

namespace pyratune {

void TDrvNodeData::Create(com::ComPtr<IBSubDevice> subDevice, TCustomNodeData* parent, bool isNew) {
  TCustomNodeData::Create(std::move(subDevice), parent, isNew);
  // Set after the common creation, which copied the parent's Driver, so this overrides that copy.
  Driver = this;
  DrvsNode = parent;
}

void TDrvNodeData::GetData() {
  TCustomNodeData::GetData();
  try {
    if (SubDevice)
      Name = host::NodeName(*SubDevice.Get());
  } catch (...) {
    logging::LogText("TDrvNodeData.GetData: Exception");
  }
}

}  // namespace pyratune
