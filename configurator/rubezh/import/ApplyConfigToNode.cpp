#include "configurator/rubezh/import/ApplyConfigToNode.h"

#include <unordered_set>
#include <vector>

#include "common/host/HostNodes.h"
#include "common/host/NodeKinds.h"
#include "common/text/Utf8.h"
#include "configurator/framework/NodeTreeItem.h"
#include "configurator/rubezh/TRubezhItem.h"
#include "configurator/rubezh/import/DeviceIndex.h"
#include "configurator/rubezh/import/RecordOrder.h"
#include "configurator/rubezh/reader/DevTypeCatalogue.h"

namespace pyratune {

namespace {

constexpr const char* kParameters = "parameters";
// A zone's member list that holds its devices.
constexpr LONG kZoneMembers = 1;

// `created`: the zone's node was just made, its member list is empty.
void LinkZoneMembers(IBSubDevice& zone, const rubezh::TRubezhConfig& record, bool created,
                     const DeviceIndex& devices) {
  std::vector<TRubezhItem*> members;
  // Of a new zone: the members linked so far, which alone may be in its list. A device named
  // once is added; only one named again is taken out first.
  std::unordered_set<const TRubezhItem*> linked;
  for (const rubezh::TRubezhConfig* device : record.ZoneDevices) {
    if (!IsDeviceKind(device->Kind))
      continue;
    devices.ZoneMembersFor(*device, members);
    for (TRubezhItem* member : members) {
      if (created && linked.insert(member).second)
        host::AddNodeMember(zone, kZoneMembers, *member->SubDevice.Get());
      else
        LinkDeviceToZone(zone, *member);
    }
  }
}

}  // namespace

std::string ImportedName(const rubezh::TRubezhConfig& record) {
  std::string name(text::Utf8Left(rubezh::GetParamValue(*record.Params, rubezh::kParamName),
                                  kImportedNameLength));
  if (name.empty())
    name = rubezh::GetParamValue(*record.Params, rubezh::kParamTypeName);
  return name;
}

void ApplyConfigToNode(TRubezhItem& item, const rubezh::TRubezhConfig& record, bool rename,
                       bool created, const DeviceIndex& devices) {
  IBSubDevice& node = *item.SubDevice.Get();
  // An item read from its node holds the node's parameters and indicator zones. A re-import
  // mostly finds them as they are and writes only what changed: the parameter text is the
  // largest thing an import writes. A node just made holds nothing yet and takes both.
  const bool sameParams = !created && item.Params && *item.Params == *record.Params;
  const bool sameIndicators = !created && item.Indicators == record.IndicatorZones;
  if (!sameParams)
    host::WriteStringParam(*host::NodeParams(node).Get(), kParameters, record.Params->ToXmlText());
  const std::string typeId = rubezh::GetParamValue(*record.Params, rubezh::kParamTypeGuid);
  if (IsDeviceKind(record.Kind))
    item.Kind = rubezh::KindOfDevType(typeId);
  else if (record.Kind == host::node_kind::kZone)
    item.Kind = host::node_kind::kZone;
  host::SetNodeOperational(node, true);
  host::SetNodeKind(node, item.Kind);
  host::SetNodeAddress(node, record.Address);
  // The item keeps what its host node now holds, so that saving it does not put the address it
  // was created at back.
  item.Address = record.Address;
  item.ImageIndex = rubezh::ImageOfDevType(record.Kind, typeId);
  NodeTreeItem* treeNode = item.GetTreeNode();
  if (treeNode)
    treeNode->SetImageIndex(item.ImageIndex);
  if (rename) {
    item.SetName(ImportedName(record));
    if (treeNode)
      treeNode->SetText(item.Name);
    host::SetNodeName(node, item.Name);
  }
  item.Kind = record.Kind;
  item.Guid = record.Guid;
  item.Params = record.Params;
  if (record.Kind == host::node_kind::kZone)
    LinkZoneMembers(node, record, created, devices);
  if (!sameIndicators) {
    item.Indicators = record.IndicatorZones;
    // Written now like "parameters": an item the import only updates is not saved by the window.
    item.SaveIndicators();
  }
}

void LinkDeviceToZone(IBSubDevice& zone, TRubezhItem& device) {
  IBSubDevice& member = *device.SubDevice.Get();
  host::RemoveNodeMember(zone, kZoneMembers, member);
  host::AddNodeMember(zone, kZoneMembers, member);
}

}  // namespace pyratune
