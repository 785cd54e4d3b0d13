/*
 * Derives, for each equipment type on the site, a list of states from what its devices show. The
 * constructor collects the distinct type GUIDs in order of first appearance. TraitsOf ORs the
 * traits of every device of that type, and InventStates turns those traits into state definitions.
 * The lookups scan the single type list that StatesOf finds.
 */
#include "peer/StateCatalog.h"

#include <algorithm>

#include "common/host/NodeKinds.h"

#include "peer/StateClass.h"

namespace peer {

namespace {

// What the site shows of one type, gathered over all its devices.
struct TypeTraits {
  bool DeviceOrInput = false;
  bool Output = false;
  bool InGuardZone = false;
  bool HasChildren = false;
};

TypeTraits TraitsOf(const Site& site, std::string_view typeGuid) {
  TypeTraits traits;
  for (const SiteDevice& device : site.Devices) {
    if (device.TypeGuid != typeGuid)
      continue;
    // Traits are ORed over all devices of the type, so one device in a guard zone gives OnGuard to
    // the whole type.
    traits.DeviceOrInput |=
        device.Kind == host::node_kind::kDevice || device.Kind == host::node_kind::kInput;
    traits.Output |= device.Kind == host::node_kind::kOutput;
    traits.HasChildren |= device.HasChildren;
    for (std::size_t zone : device.Zones)
      traits.InGuardZone |= site.Zones[zone].GuardZone;
  }
  return traits;
}

std::vector<StateDefinition> InventStates(const TypeTraits& traits) {
  namespace sc = state_class;
  std::vector<StateDefinition> states;
  // States are added in ascending id order, which keeps each type's list sorted by id.
  auto add = [&](int id, std::string_view code, std::string_view className, bool affect = false) {
    states.push_back({id, std::string(code), std::string(className), affect});
  };
  add(0, "Norm", sc::kNormal);
  if (traits.InGuardZone)
    add(20, "OnGuard", sc::kOnGuard);
  if (traits.Output)
    add(30, "On", sc::kRun);
  if (traits.DeviceOrInput) {
    add(130, "Fire", sc::kFire);
    add(131, "Alarm", sc::kAlarm);
  }
  add(140, "Failure", sc::kMalfunction);
  // For example, an output type whose devices have children and sit in no guard zone gets Norm,
  // On, Failure and ConnectionLost, the last one affecting children.
  add(141, "ConnectionLost", sc::kMalfunction, traits.HasChildren);
  if (traits.DeviceOrInput)
    add(150, "Attention", sc::kWarning);
  return states;
}

}  // namespace

StateCatalog::StateCatalog(const Site& site) {
  for (const SiteDevice& device : site.Devices) {
    if (device.TypeGuid.empty())
      continue;
    // Each type is invented once, when the first of its devices is met; the linear search keeps
    // first-appearance order without a map.
    const bool known = std::any_of(types_.begin(), types_.end(), [&](const DeviceTypeStates& t) {
      return t.TypeGuid == device.TypeGuid;
    });
    if (!known)
      types_.push_back({device.TypeGuid, InventStates(TraitsOf(site, device.TypeGuid))});
  }
}

const std::vector<StateDefinition>& StateCatalog::StatesOf(std::string_view typeGuid) const {
  // A static empty list lets the method return a reference for an unknown type too.
  static const std::vector<StateDefinition> kNone;
  for (const DeviceTypeStates& type : types_)
    if (type.TypeGuid == typeGuid)
      return type.States;
  return kNone;
}

const StateDefinition* StateCatalog::FindByCode(std::string_view typeGuid,
                                                std::string_view code) const {
  for (const StateDefinition& state : StatesOf(typeGuid))
    if (state.Code == code)
      return &state;
  return nullptr;
}

const StateDefinition* StateCatalog::FindById(std::string_view typeGuid, int id) const {
  for (const StateDefinition& state : StatesOf(typeGuid))
    if (state.Id == id)
      return &state;
  return nullptr;
}

}  // namespace peer
