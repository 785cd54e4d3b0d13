#pragma once

#include <string>
#include <vector>

#include "configurator/framework/TDeviceNodeData.h"
#include "configurator/framework/TDrvNodeData.h"
#include "configurator/framework/TDrvsNodeData.h"
#include "configurator/framework/TListNodeData.h"

// Node classes of a driver made up for the framework's own tests: a root of driver type 268
// whose drivers hold one list (the first member of their member list 0) of devices. Each class
// records what happens to its objects, so that tests see destruction and save order.
namespace pyratune::testing_support {

// What the test classes record; cleared by Reset.
struct NodeEvents {
  static inline int Destroyed = 0;
  static inline std::vector<std::string> Saved;  // names, in save order
  static void Reset() {
    Destroyed = 0;
    Saved.clear();
  }
};

// A device: "Устройство %A#2", addresses 1 to 10 for its children, offering add and delete, shown
// with the list page.
class TTestDevice : public TDeviceNodeData {
 public:
  static const DeviceNodeFactory Class;
  TTestDevice();
  ~TTestDevice() override { ++NodeEvents::Destroyed; }
  void Create(com::ComPtr<IBSubDevice> subDevice, TCustomNodeData* parent, bool isNew) override;
  void SaveData() override;
};

// A list of TTestDevices: "Список", addresses 1 to 10, offering add and delete.
class TTestList : public TListNodeData {
 public:
  TTestList();
  ~TTestList() override { ++NodeEvents::Destroyed; }
  void SaveData() override;
};

// A driver holding one TTestList.
class TTestDriver : public TDrvNodeData {
 public:
  static const DriverNodeFactory Class;
  TTestDriver();
  ~TTestDriver() override { ++NodeEvents::Destroyed; }
  void Create(com::ComPtr<IBSubDevice> subDevice, TCustomNodeData* parent, bool isNew) override;
  void SaveData() override;

  TTestList* List = nullptr;
};

// The root: the drivers of type 268, read through the configurator's core.
class TTestRoot : public TDrvsNodeData {
 public:
  static std::unique_ptr<TTestRoot> New(const DriverNodeFactory& driverClass = TTestDriver::Class);

 private:
  TTestRoot() = default;
};

}  // namespace pyratune::testing_support
