/*
 * Defines the framework's test node classes. The root, of driver type 268, creates drivers of a
 * given class; each driver creates one list over its group node 0, and lists hold test devices.
 * Each SaveData adds the node's name to NodeEvents::Saved before the base class saves, so tests
 * can read the save order.
 */
#include "tests/configurator/support/TestNodes.h"

#include "configurator/framework/FrameClasses.h"
#include "configurator/framework/GroupNode.h"

namespace pyratune::testing_support {

// These are the factories through which the framework creates the test devices and drivers.
const DeviceNodeFactory TTestDevice::Class{"TTestDevice", &CreateDeviceNode<TTestDevice>};
const DriverNodeFactory TTestDriver::Class{"TTestDriver", &CreateDriverNode<TTestDriver>};

TTestDevice::TTestDevice() {
  NameTemplate = "Устройство %A#2";
  ItemClass = &Class;
  MinAddress = 1;
  // Children may take addresses 1 to 10.
  SetMaxAddress(10);
  Actions = {"actAdd", "actDelete"};
}

void TTestDevice::Create(com::ComPtr<IBSubDevice> subDevice, TCustomNodeData* parent, bool isNew) {
  TDeviceNodeData::Create(std::move(subDevice), parent, isNew);
  FrameClass = &kFrmDeviceDefault;
}

void TTestDevice::SaveData() {
  NodeEvents::Saved.push_back(Name);
  TDeviceNodeData::SaveData();
}

TTestList::TTestList() {
  NameTemplate = "Список";
  ItemClass = &TTestDevice::Class;
  Kind = 43;
  MinAddress = 1;
  SetMaxAddress(10);
  Actions = {"actAdd", "actDelete"};
}

void TTestList::SaveData() {
  NodeEvents::Saved.push_back(Name);
  TListNodeData::SaveData();
}

TTestDriver::TTestDriver() {
  NameTemplate = "Драйвер";
}

void TTestDriver::Create(com::ComPtr<IBSubDevice> subDevice, TCustomNodeData* parent, bool isNew) {
  TDrvNodeData::Create(std::move(subDevice), parent, isNew);
  FrameClass = &kFrmDeviceDefault;
  // A driver without a host node gets no list, so List stays null.
  if (!SubDevice)
    return;
  List = RunCreation(std::make_unique<TTestList>(), [&](TTestList& list) {
    // The list is read from the driver's existing group node 0, not created as new.
    list.Create(GetGroupNode(0, *SubDevice.Get()), this, false);
  });
  List->FrameClass = &kFrmDeviceDefault;
}

void TTestDriver::SaveData() {
  NodeEvents::Saved.push_back(Name);
  TDrvNodeData::SaveData();
}

std::unique_ptr<TTestRoot> TTestRoot::New(const DriverNodeFactory& driverClass) {
  std::unique_ptr<TTestRoot> root(new TTestRoot);
  // The type and driver class are set before Create, which reads the drivers of that type through
  // the configurator's core.
  root->DriverTypeNumber = 268;
  root->DriverNodeClass = &driverClass;
  root->Create();
  root->FrameClass = &kFrmDeviceDefault;
  return root;
}

}  // namespace pyratune::testing_support
