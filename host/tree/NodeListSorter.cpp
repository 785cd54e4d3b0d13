/*
 * Sorts one of this host's lists in place by node address, and makes the sorter class creatable
 * through COM for as long as a SorterClassRegistration lives. Sort checks the key and that the
 * list answers IHostNodeList. It then does all its work inside the list's Reorder, so the list
 * lock is held throughout.
 */
#include "host/tree/NodeListSorter.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "common/com/ClassFactory.h"
#include "common/com/Runtime.h"
#include "host/base/HostMethod.h"
#include "host/tree/HostNode.h"

namespace host::tree {

HRESULT NodeListSorter::Sort(IBSubDeviceList* list, BSTR key, VARIANT_BOOL ascending) {
  return HostMethod([&] {
    if (!list)
      throw HostError(E_POINTER, "null list");
    const std::string keyName = com::BstrToUtf8(key);
    if (keyName != "Address")
      throw HostError(E_INVALIDARG,
                      "the sorter knows the key \"Address\" only, not \"" + keyName + "\"");
    com::ComPtr<IHostNodeList> own;
    // The HRESULT is not checked; a null `own` is what marks a foreign list.
    list->QueryInterface(IHostNodeList::Iid, own.ReleaseAndGetVoidAddressOf());
    if (!own)
      throw HostError(E_INVALIDARG, "the list is not one of this host's");
    own->Reorder([&](NodeItems& items) {
      std::vector<LONG> addresses(items.size());
      // Every address is read before anything moves, so one failing node aborts the sort and
      // leaves the list unchanged.
      for (std::size_t i = 0; i < items.size(); ++i) {
        const HRESULT hr = items[i]->GetAddress(&addresses[i]);
        if (FAILED(hr))
          throw HostError(hr, "a node of the list has no address: " + LastHostError());
      }
      std::vector<std::size_t> order(items.size());
      std::iota(order.begin(), order.end(), std::size_t{0});
      // Sorting indices with stable_sort keeps equal addresses in list order. Example: addresses
      // 5, 2, 5 give the order 1, 0, 2 when ascending and 0, 2, 1 when descending.
      std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return ascending != VARIANT_FALSE ? addresses[a] < addresses[b]
                                          : addresses[a] > addresses[b];
      });
      NodeItems sorted;
      sorted.reserve(items.size());
      for (const std::size_t index : order)
        sorted.push_back(items[index]);
      items = std::move(sorted);
    });
  });
}

SorterClassRegistration::SorterClassRegistration() {
  const auto factory = com::MakeClassFactory<NodeListSorter>();
  const HRESULT hr = CoRegisterClassObject(CLSID_BSubDeviceListSorter, factory->Identity(),
                                           CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_);
  // A failed registration throws, so a SorterClassRegistration object exists only while the class
  // is registered.
  if (FAILED(hr))
    throw std::runtime_error("cannot register the list sorter class: " + com::HResultText(hr));
}

SorterClassRegistration::~SorterClassRegistration() {
  CoRevokeClassObject(cookie_);
}

}  // namespace host::tree
