/*
 * Base behaviour of node objects. Each node holds its children in order, owns and frees them, and
 * links to its parent, its host sub-device and its tree item. Create fills a node from its host
 * node or from defaults, reads its content and joins it to its parent. Lookups walk the children
 * by address, id or name, and GetFreeAddress picks the lowest unused address in range. Names come
 * from the template, filled with the addresses of the node, its parent and its owner devices.
 */
#include "configurator/framework/TCustomNodeData.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>

#include <QTreeWidget>

#include "common/host/HostNodes.h"
#include "common/log/LogFile.h"
#include "configurator/framework/NameTemplate.h"
#include "configurator/framework/NodeTreeItem.h"

namespace pyratune {

namespace {

// The host's address of a node that has none.
constexpr LONG kNoHostAddress = -1;

std::optional<LONG> AddressOf(const TCustomNodeData* node) {
  if (!node)
    return std::nullopt;
  return node->Address;
}

}  // namespace

TCustomNodeData::~TCustomNodeData() {
  // Children are freed here, last first; they see this node destroying and do not leave it.
  childrenOwning_ = true;
  while (!children_.empty()) {
    TCustomNodeData* child = children_.back();
    children_.pop_back();
    delete child;
  }
  // Only a parent that is not itself being destroyed removes this node; a parent in its own
  // destructor has already popped it.
  if (parent_ && !parent_->childrenOwning_)
    parent_->RemoveChild(this, false);
}

void TCustomNodeData::Create(com::ComPtr<IBSubDevice> subDevice, TCustomNodeData* parent,
                             bool isNew) {
  parent_ = parent;
  // Driver comes from the parent, so it must be set on the parent before the parent's children are
  // created.
  if (parent)
    Driver = parent->Driver;
  SubDevice = std::move(subDevice);
  treeNode_ = nullptr;
  frame_ = nullptr;
  FrameClass = nullptr;
  if (isNew) {
    modified_ = true;
    GetDefaultData();
  } else if (SubDevice && host::NodeName(*SubDevice.Get()).empty()) {
    // A nameless host node has never been saved by a configurator: it is read as new.
    modified_ = true;
    GetDefaultData();
  } else {
    modified_ = false;
    GetData();
  }
  if (!createdHostNode_)
    ReadContent();
  if (parent)
    parent->AddChild(*this);
}

void TCustomNodeData::GetData() {
  // The template comes first: an empty host name leaves the unexpanded template as Name, and a
  // host address of -1 leaves Address as it was.
  Name = NameTemplate;
  try {
    if (!SubDevice)
      return;
    IBSubDevice& node = *SubDevice.Get();
    if (std::string name = host::NodeName(node); !name.empty())
      Name = std::move(name);
    if (const LONG address = host::NodeAddress(node); address != kNoHostAddress)
      Address = address;
    Kind = host::NodeKind(node);
  } catch (...) {
    logging::LogText("TCustomNodeData.GetData: Exception");
  }
}

void TCustomNodeData::GetDefaultData() {
  try {
    if (SubDevice) {
      IBSubDevice& node = *SubDevice.Get();
      Name = host::NodeName(node);
      // A new host node has no address (-1) or address 0: either keeps the address chosen here.
      if (const LONG address = host::NodeAddress(node); address != 0 && address != kNoHostAddress)
        Address = address;
      Kind = host::NodeKind(node);
    }
    // When the host gave no name, or there is no host node, the template is expanded with the
    // node's own Address, since FormatName takes -1 as meaning the node's Address.
    if (Name.empty())
      Name = FormatName(-1);
  } catch (...) {
    logging::LogText("TCustomNodeData.GetData: Exception");
  }
}

void TCustomNodeData::DeleteData() {
  modified_ = false;
}

void TCustomNodeData::SaveData() {
  modified_ = false;
}

// Looks at direct children only; the first child at the address wins.
TCustomNodeData* TCustomNodeData::FindChildByAddress(LONG address) const {
  const auto found = std::find_if(children_.begin(), children_.end(), [address](const auto* child) {
    return child->Address == address;
  });
  return found == children_.end() ? nullptr : *found;
}

// Searches depth-first, each child before its own descendants; the node itself is never compared.
// GetId gives -1 without a host node, so an id of -1 finds the first such node.
TCustomNodeData* TCustomNodeData::FindById(LONG id) const {
  for (TCustomNodeData* child : children_) {
    if (child->GetId() == id)
      return child;
    if (TCustomNodeData* found = child->FindById(id))
      return found;
  }
  return nullptr;
}

TCustomNodeData* TCustomNodeData::FindByName(std::string_view name) const {
  for (TCustomNodeData* child : children_) {
    if (child->Name == name)
      return child;
    if (TCustomNodeData* found = child->FindByName(name))
      return found;
  }
  return nullptr;
}

void TCustomNodeData::AddToTree(TCustomNodeData* parent) {
  if (!parent || !parent->GetTreeNode())
    return;
  auto* node = new NodeTreeItem(*this);
  parent->GetTreeNode()->addChild(node);
  treeNode_ = node;
  if (QTreeWidget* view = node->treeWidget())
    view->viewport()->update();
  for (TCustomNodeData* child : children_)
    child->AddToTree(this);
}

bool TCustomNodeData::IsAddressInRange(LONG address) const {
  return address >= MinAddress && address <= GetMaxAddress();
}

bool TCustomNodeData::IsAddressUsed(LONG address) const {
  return FindChildByAddress(address) != nullptr;
}

LONG TCustomNodeData::GetFreeAddress() const {
  // The used addresses once, in order: a list of thousands of children stays linear.
  std::set<LONG> used;
  for (const TCustomNodeData* child : children_)
    used.insert(child->Address);
  // For example, with MinAddress 1, a maximum of 4 and children at 1 and 2, this gives 3; with all
  // of 1 to 4 used it gives -1.
  for (std::int64_t address = MinAddress; address <= GetMaxAddress(); ++address) {
    if (!used.contains(static_cast<LONG>(address)) && IsAddressInRange(static_cast<LONG>(address)))
      return static_cast<LONG>(address);
  }
  return -1;
}

std::string TCustomNodeData::FormatName(LONG address) const {
  TNamePlaceholders values;
  // The owner's owner is looked up only through an existing owner. A placeholder whose node is
  // missing stays unexpanded in the name.
  values.OwnerOwnerAddress = OwnerDevice ? AddressOf(OwnerDevice->OwnerDevice) : std::nullopt;
  values.OwnerAddress = AddressOf(OwnerDevice);
  values.ParentAddress = AddressOf(parent_);
  values.Address = address >= 0 ? address : Address;
  return ExpandNameTemplate(NameTemplate, values);
}

// Gives the index the child had, or -1 when it is not a child. With free set the child is deleted,
// and its destructor then finds itself gone from children_ and removes nothing.
int TCustomNodeData::RemoveChild(TCustomNodeData* child, bool free) {
  const auto found = std::find(children_.begin(), children_.end(), child);
  if (found == children_.end())
    return -1;
  const int index = static_cast<int>(found - children_.begin());
  children_.erase(found);
  if (free)
    delete child;
  return index;
}

LONG TCustomNodeData::GetId() const {
  return SubDevice ? host::NodeId(*SubDevice.Get()) : -1;
}

}  // namespace pyratune
