/*
 * Creates the host's list sorter through COM. It sorts a node's child list by its Address
 * property, and the sorted list's entries are then copied into a vector.
 */
#include "configurator/framework/HostListSorter.h"

#include "common/com/Bstr.h"
#include "common/com/Runtime.h"
#include "common/host/HostCall.h"
#include "common/host/NodeList.h"

namespace pyratune {

com::ComPtr<IBSubDeviceListSorter> CoBSubDeviceListSorter() {
  com::ComPtr<IBSubDeviceListSorter> sorter;
  host::CheckHost(CoCreateInstance(CLSID_BSubDeviceListSorter, nullptr, CLSCTX_INPROC_SERVER,
                                   IBSubDeviceListSorter::Iid, sorter.ReleaseAndGetVoidAddressOf()),
                  "CoCreateInstance(BSubDeviceListSorter)");
  // A successful call that returns no object becomes an error here, so no caller receives a null
  // sorter.
  if (!sorter)
    throw host::HostCallError(E_NOINTERFACE, "CoCreateInstance(BSubDeviceListSorter)");
  return sorter;
}

std::vector<com::ComPtr<IBSubDevice>> ChildrenByAddress(IBSubDevice& node) {
  com::ComPtr<IBSubDeviceList> children;
  host::CheckHost(node.GetChildren(children.ReleaseAndGetAddressOf()), "IBSubDevice.GetChildren");
  // A node with no child list has no children, which is not an error.
  if (!children)
    return {};
  host::CheckHost(
      CoBSubDeviceListSorter()->Sort(children.Get(), com::Bstr("Address").Get(), VARIANT_TRUE),
      "IBSubDeviceListSorter.Sort");
  return host::ListNodes(children.Get());
}

}  // namespace pyratune
