#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "peer/Site.h"

namespace peer {

// One state that a device of some type can be in, as the "DeviceRegistry" reply declares it.
struct StateDefinition {
  int Id = 0;             // numeric state id; ids above 120 make the driver post an event
  std::string Code;       // the name used in pushed state changes
  std::string ClassName;  // the state class, which the driver maps to a host state
  bool AffectChildren = false;
};

struct DeviceTypeStates {
  std::string TypeGuid;
  std::vector<StateDefinition> States;  // by ascending id
};

// The state vocabulary of every equipment type of the site. The real integration client takes it
// from the vendor's equipment database; the simulator invents a plausible one from what the site
// shows of each type. Immutable after construction, so any thread may read it.
//
// | id  | code           | class       | given to                                        |
// |-----|----------------|-------------|-------------------------------------------------|
// | 0   | Norm           | Normal      | every type                                      |
// | 20  | OnGuard        | OnGuard     | types with a device in a guard zone             |
// | 30  | On             | Run         | outputs                                         |
// | 130 | Fire           | Fire        | devices and inputs                              |
// | 131 | Alarm          | Alarm       | devices and inputs                              |
// | 140 | Failure        | Malfunction | every type                                      |
// | 141 | ConnectionLost | Malfunction | every type; affects the children of types whose |
// |     |                |             | devices have devices below them                 |
// | 150 | Attention      | Warning     | devices and inputs                              |
class StateCatalog {
 public:
  // One entry per type GUID found on the site, in order of first appearance; devices without a
  // declared type have no states.
  explicit StateCatalog(const Site& site);

  const std::vector<DeviceTypeStates>& Types() const { return types_; }

  const StateDefinition* FindByCode(std::string_view typeGuid, std::string_view code) const;
  const StateDefinition* FindById(std::string_view typeGuid, int id) const;
  // Every state of the type; empty for an unknown type.
  const std::vector<StateDefinition>& StatesOf(std::string_view typeGuid) const;

 private:
  std::vector<DeviceTypeStates> types_;
};

}  // namespace peer
