#pragma once

#include "common/com/ComObject.h"
#include "common/host/DeviceTree.h"

namespace host::tree {

// The host's list sorter (class id CLSID_BSubDeviceListSorter), made through CoCreateInstance.
// Sorts a list of this host in place by the key "Address" (the only key it knows; any other is
// E_INVALIDARG): ascending when the flag is true, descending when false; nodes with equal
// addresses keep their order. A list that is not this host's is E_INVALIDARG. Stateless and
// thread-safe; the list's own lock is held while it is reordered (lock order: list -> tree).
class NodeListSorter : public com::ComObject<IBSubDeviceListSorter> {
 public:
  HRESULT STDMETHODCALLTYPE Sort(IBSubDeviceList* list, BSTR key, VARIANT_BOOL ascending) override;
};

// Makes the sorter class available to CoCreateInstance in this process while it lives.
class SorterClassRegistration {
 public:
  SorterClassRegistration();
  SorterClassRegistration(const SorterClassRegistration&) = delete;
  SorterClassRegistration& operator=(const SorterClassRegistration&) = delete;
  ~SorterClassRegistration();

 private:
  DWORD cookie_ = 0;
};

}  // namespace host::tree
