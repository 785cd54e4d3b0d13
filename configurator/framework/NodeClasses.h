#pragma once

#include <string_view>

#include "common/com/ComPtr.h"
#include "common/host/DeviceTree.h"

// Class references of the node model: a concrete configurator hands the framework its classes
// through these, and the framework creates objects of them without knowing them.
namespace pyratune {

class TCustomNodeData;
class TDeviceNodeData;
class TDrvNodeData;

// A property page class as a node names it (its FrameClass). The model only names it: the window
// creates pages of it, reuses an open page when the next node names the same class, and asks
// whether a page is of the list page class or derives from it.
struct PageClass {
  std::string_view Name;
  const PageClass* Base = nullptr;

  // This class or one it derives from is `other`.
  bool InheritsFrom(const PageClass& other) const {
    for (const PageClass* at = this; at; at = at->Base) {
      if (at == &other)
        return true;
    }
    return false;
  }
};

// The class of the items of a list (ItemClass): creates a device node of that class. A
// non-negative address is stored before the creation runs; -1 leaves the address to the creation.
struct DeviceNodeFactory {
  std::string_view Name;
  TDeviceNodeData* (*CreateAddressed)(com::ComPtr<IBSubDevice> subDevice, TCustomNodeData* parent,
                                      bool isNew, LONG address);
};

// The class of the driver nodes of a drivers list (DriverNodeClass).
struct DriverNodeFactory {
  std::string_view Name;
  TDrvNodeData* (*Create)(com::ComPtr<IBSubDevice> subDevice, TCustomNodeData* parent, bool isNew);
};

}  // namespace pyratune
