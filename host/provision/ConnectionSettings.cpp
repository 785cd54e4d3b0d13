#include "host/provision/ConnectionSettings.h"

#include "common/com/Bstr.h"
#include "common/host/HostCall.h"
#include "common/host/NodeList.h"

namespace host::provision {

namespace {

constexpr const char* kIp = "ip";
constexpr const char* kPortServer = "portserver";
constexpr const char* kPortClient = "portclient";
constexpr const char* kLogging = "logging";

com::ComPtr<IBParams> ParamsOf(IBSubDevice& node) {
  com::ComPtr<IBParams> params;
  CheckHost(node.GetParams(params.ReleaseAndGetAddressOf()), "IBSubDevice.GetParams");
  return params;
}

LONG ReadInt(IBParams& params, const char* name, LONG fallback) {
  LONG value = fallback;
  CheckHost(params.GetInt(com::Bstr(name).Get(), fallback, &value), "IBParams.GetInt");
  return value;
}

}  // namespace

com::ComPtr<IBSubDevice> FindSettingsNode(IBSubDevice& driverNode) {
  com::ComPtr<IBSubDeviceList> children;
  CheckHost(driverNode.GetChildren(children.ReleaseAndGetAddressOf()), "IBSubDevice.GetChildren");
  for (auto& child : ListNodes(children.Get())) {
    LONG kind = 0;
    CheckHost(child->GetKind(&kind), "IBSubDevice.GetKind");
    if (kind == kSettingsKind)
      return child;
  }
  return nullptr;
}

ConnectionSettings ReadConnectionSettings(IBSubDevice& settingsNode) {
  const auto params = ParamsOf(settingsNode);
  ConnectionSettings settings;
  com::Bstr ip;
  CheckHost(params->GetString(com::Bstr(kIp).Get(), com::Bstr(settings.ip).Get(), ip.Out()),
            "IBParams.GetString");
  settings.ip = ip.Utf8();
  settings.portServer = ReadInt(*params.Get(), kPortServer, settings.portServer);
  settings.portClient = ReadInt(*params.Get(), kPortClient, settings.portClient);
  VARIANT_BOOL logging = VARIANT_FALSE;
  CheckHost(params->GetFlag(com::Bstr(kLogging).Get(), VARIANT_FALSE, &logging),
            "IBParams.GetFlag");
  settings.logging = logging != VARIANT_FALSE;
  return settings;
}

void WriteConnectionSettings(IBSubDevice& settingsNode, const ConnectionSettings& settings) {
  const auto params = ParamsOf(settingsNode);
  CheckHost(params->SetString(com::Bstr(kIp).Get(), com::Bstr(settings.ip).Get()),
            "IBParams.SetString");
  CheckHost(params->SetInt(com::Bstr(kPortServer).Get(), settings.portServer), "IBParams.SetInt");
  CheckHost(params->SetInt(com::Bstr(kPortClient).Get(), settings.portClient), "IBParams.SetInt");
  CheckHost(params->SetFlag(com::Bstr(kLogging).Get(), ToVariantBool(settings.logging)),
            "IBParams.SetFlag");
}

}  // namespace host::provision
