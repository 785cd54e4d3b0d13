/*
 * Models one of a Rubezh driver's fixed lists. The constructor fixes the item class, the grouping
 * kind, a name template taken from the list kind, and addresses from 1 upward. New runs Create
 * through RunCreation. Create runs the list creation, then stamps the name, the not-operational
 * flag and the grouping kind onto the host node.
 */
#include "configurator/rubezh/TRubezhList.h"

#include <limits>
#include <memory>

#include "common/host/HostNodes.h"
#include "common/host/NodeKinds.h"
#include "configurator/framework/FrameClasses.h"
#include "configurator/rubezh/RubezhDescriptions.h"
#include "configurator/rubezh/TRubezhItem.h"
#include "configurator/rubezh/reader/DevTypeCatalogue.h"

namespace pyratune {

TRubezhList::TRubezhList(LONG listKind) : ListKind(listKind) {
  ItemClass = &TRubezhItem::Class;
  Kind = host::node_kind::kList;
  ItemKind = 0;
  NameTemplate = std::string(rubezh::KindCaption(listKind, true));
  MinAddress = 1;
  SetMaxAddress(std::numeric_limits<LONG>::max());
}

TRubezhList* TRubezhList::New(LONG listKind, bool isNew, TCustomNodeData* parent,
                              com::ComPtr<IBSubDevice> subDevice) {
  return RunCreation(std::make_unique<TRubezhList>(listKind),
                     [&](TRubezhList& list) { list.Create(std::move(subDevice), parent, isNew); });
}

void TRubezhList::Create(com::ComPtr<IBSubDevice> subDevice, TCustomNodeData* parent, bool isNew) {
  TListNodeData::Create(std::move(subDevice), parent, isNew);
  // Without a host node, only the image and the page are set.
  if (SubDevice) {
    IBSubDevice& node = *SubDevice.Get();
    host::SetNodeName(node, Name);
    host::SetNodeOperational(node, false);
    host::SetNodeKind(node, host::node_kind::kList);
  }
  // The image goes by the list kind, with no equipment type.
  ImageIndex = rubezh::ImageOfDevType(ListKind, "");
  FrameClass = &kFrmDeviceDefault;
}

std::string TRubezhList::GetDescription() const {
  // Kind is the shared grouping kind, so the list kind is passed too to tell the lists apart.
  return Description.empty() ? ListDescription(Kind, ListKind) : Description;
}

}  // namespace pyratune
