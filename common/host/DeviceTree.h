#pragma once

#include "common/com/Bstr.h"
#include "common/com/Unknown.h"

// The host's device tree as the plug-ins see it. Methods stand in their vtable positions
// (IUnknown takes 0-2); positions the plug-ins never call are kept as `ReservedN` so that the
// layout stays the contract. Text is UTF-16 (BSTR), flags are VARIANT_BOOL. Out interface
// arguments carry a new reference (or nullptr) that the caller releases.

struct IBParams;
struct IBSubDeviceList;

// A node of the host's device tree: the root (id 0), driver nodes, and everything below them.
struct IBSubDevice : IUnknown {
  static constexpr IID Iid = com::MakeGuid("{8A4C9D22-9338-4F8A-B069-F2983FBFB0B6}");
  using BaseInterface = IUnknown;

  virtual HRESULT STDMETHODCALLTYPE GetId(LONG* id) = 0;                           // 3
  virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;                               // 4
  virtual HRESULT STDMETHODCALLTYPE GetAddress(LONG* address) = 0;                 // 5, -1: none
  virtual HRESULT STDMETHODCALLTYPE SetAddress(LONG address) = 0;                  // 6
  virtual HRESULT STDMETHODCALLTYPE GetDriverId(LONG* driverId) = 0;               // 7
  virtual HRESULT STDMETHODCALLTYPE Reserved8() = 0;                               // 8
  virtual HRESULT STDMETHODCALLTYPE GetParent(IBSubDevice** parent) = 0;           // 9
  virtual HRESULT STDMETHODCALLTYPE Reserved10() = 0;                              // 10
  virtual HRESULT STDMETHODCALLTYPE GetName(BSTR* name) = 0;                       // 11
  virtual HRESULT STDMETHODCALLTYPE SetName(BSTR name) = 0;                        // 12
  virtual HRESULT STDMETHODCALLTYPE GetKind(LONG* kind) = 0;                       // 13
  virtual HRESULT STDMETHODCALLTYPE SetKind(LONG kind) = 0;                        // 14
  virtual HRESULT STDMETHODCALLTYPE GetState(LONG* state) = 0;                     // 15
  virtual HRESULT STDMETHODCALLTYPE SetState(LONG state) = 0;                      // 16
  virtual HRESULT STDMETHODCALLTYPE GetRelayTarget(LONG* target) = 0;              // 17
  virtual HRESULT STDMETHODCALLTYPE Reserved18() = 0;                              // 18
  virtual HRESULT STDMETHODCALLTYPE GetDriverType(LONG* driverType) = 0;           // 19
  virtual HRESULT STDMETHODCALLTYPE Reserved20() = 0;                              // 20
  virtual HRESULT STDMETHODCALLTYPE GetChildren(IBSubDeviceList** children) = 0;   // 21
  virtual HRESULT STDMETHODCALLTYPE Reserved22() = 0;                              // 22
  virtual HRESULT STDMETHODCALLTYPE Reserved23() = 0;                              // 23
  virtual HRESULT STDMETHODCALLTYPE Reserved24() = 0;                              // 24
  virtual HRESULT STDMETHODCALLTYPE Reserved25() = 0;                              // 25
  virtual HRESULT STDMETHODCALLTYPE Reserved26() = 0;                              // 26
  virtual HRESULT STDMETHODCALLTYPE SetOperational(VARIANT_BOOL operational) = 0;  // 27
  virtual HRESULT STDMETHODCALLTYPE Reserved28() = 0;                              // 28
  // 29: the nodes whose member list `list` holds this node (for a device: its zones in list 1).
  virtual HRESULT STDMETHODCALLTYPE GetGroups(LONG list, IBSubDeviceList** groups) = 0;
  // 30: the members of this node's member list `list`.
  virtual HRESULT STDMETHODCALLTYPE GetMembers(LONG list, IBSubDeviceList** members) = 0;
  // 31: enters this node as a member of `owner`'s member list `list`.
  virtual HRESULT STDMETHODCALLTYPE JoinList(LONG list, IBSubDevice* owner) = 0;
  virtual HRESULT STDMETHODCALLTYPE AddMember(LONG list, IBSubDevice* member) = 0;     // 32
  virtual HRESULT STDMETHODCALLTYPE Reserved33() = 0;                                  // 33
  virtual HRESULT STDMETHODCALLTYPE RemoveMember(LONG list, IBSubDevice* member) = 0;  // 34
  virtual HRESULT STDMETHODCALLTYPE Reserved35() = 0;                                  // 35
  virtual HRESULT STDMETHODCALLTYPE Reserved36() = 0;                                  // 36
  virtual HRESULT STDMETHODCALLTYPE DiscardChanges() = 0;                              // 37
  virtual HRESULT STDMETHODCALLTYPE GetParams(IBParams** params) = 0;                  // 38
  virtual HRESULT STDMETHODCALLTYPE CreateChild(LONG kind, LONG argument,
                                                IBSubDevice** child) = 0;  // 39
  virtual HRESULT STDMETHODCALLTYPE RemoveChild(IBSubDevice* child) = 0;   // 40

 protected:
  ~IBSubDevice() = default;
};

// An ordered list of nodes.
struct IBSubDeviceList : IUnknown {
  static constexpr IID Iid = com::MakeGuid("{52A21D6D-5526-46D9-AF6F-834DA18677CC}");
  using BaseInterface = IUnknown;

  virtual HRESULT STDMETHODCALLTYPE GetCount(LONG* count) = 0;                 // 3
  virtual HRESULT STDMETHODCALLTYPE GetItem(LONG index, IUnknown** node) = 0;  // 4, from 0

 protected:
  ~IBSubDeviceList() = default;
};

// Sorts a node list in place by one of the nodes' values; created by class id.
struct IBSubDeviceListSorter : IUnknown {
  static constexpr IID Iid = com::MakeGuid("{E6E42E87-1733-434C-982D-E26846247972}");
  using BaseInterface = IUnknown;

  virtual HRESULT STDMETHODCALLTYPE Sort(IBSubDeviceList* list, BSTR key,
                                         VARIANT_BOOL ascending) = 0;  // 3

 protected:
  ~IBSubDeviceListSorter() = default;
};

inline constexpr CLSID CLSID_BSubDeviceListSorter =
    com::MakeGuid("{2CB77B3C-646B-4066-A26A-ED5C84A4985B}");

// Named values of a node; a missing name yields the caller's default.
struct IBParams : IUnknown {
  static constexpr IID Iid = com::MakeGuid("{A016313B-D43F-459D-8ED5-ABA22C2E30FE}");
  using BaseInterface = IUnknown;

  virtual HRESULT STDMETHODCALLTYPE Reserved3() = 0;                                           // 3
  virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;                                           // 4
  virtual HRESULT STDMETHODCALLTYPE GetString(BSTR name, BSTR defaultValue, BSTR* value) = 0;  // 5
  virtual HRESULT STDMETHODCALLTYPE SetString(BSTR name, BSTR value) = 0;                      // 6
  virtual HRESULT STDMETHODCALLTYPE GetFlag(BSTR name, VARIANT_BOOL defaultValue,
                                            VARIANT_BOOL* value) = 0;                       // 7
  virtual HRESULT STDMETHODCALLTYPE SetFlag(BSTR name, VARIANT_BOOL value) = 0;             // 8
  virtual HRESULT STDMETHODCALLTYPE Reserved9() = 0;                                        // 9
  virtual HRESULT STDMETHODCALLTYPE Reserved10() = 0;                                       // 10
  virtual HRESULT STDMETHODCALLTYPE GetInt(BSTR name, LONG defaultValue, LONG* value) = 0;  // 11
  virtual HRESULT STDMETHODCALLTYPE SetInt(BSTR name, LONG value) = 0;                      // 12

 protected:
  ~IBParams() = default;
};

// The runtime side of a node, answered by the same object as IBSubDevice.
struct IBSubDeviceEx : IUnknown {
  static constexpr IID Iid = com::MakeGuid("{7EC5EF5B-530C-453E-8B97-272BF6B981CF}");
  using BaseInterface = IUnknown;

  virtual HRESULT STDMETHODCALLTYPE Reserved3() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved5() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved6() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved7() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved8() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved9() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved10() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRuntimeParams(IBParams** params) = 0;  // 11

 protected:
  ~IBSubDeviceEx() = default;
};

// The tree itself. Its id is never asked for: the core hands it out typed.
struct IBDeviceTree : IUnknown {
  static constexpr IID Iid = com::MakeGuid("{3D6120BA-E8FF-46BA-8B92-ADF76B35F6B2}");
  using BaseInterface = IUnknown;

  // 3: the node with that id; success and nullptr when there is none.
  virtual HRESULT STDMETHODCALLTYPE GetNode(LONG nodeId, IBSubDevice** node) = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;  // 4
  // 5: stores the driver node's subtree (slow: it writes the database).
  virtual HRESULT STDMETHODCALLTYPE StoreSubtree(IBSubDevice* driverNode) = 0;
  // 6: the driver node with that id.
  virtual HRESULT STDMETHODCALLTYPE GetDriverNode(LONG driverId, IBSubDevice** node) = 0;
  // 7: every driver node of the tree.
  virtual HRESULT STDMETHODCALLTYPE GetDriverList(IBSubDeviceList** drivers) = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved8() = 0;   // 8
  virtual HRESULT STDMETHODCALLTYPE Reserved9() = 0;   // 9
  virtual HRESULT STDMETHODCALLTYPE Reserved10() = 0;  // 10
  // 11: the configuration of driver type `driverType` changed (argument -1 after a save).
  virtual HRESULT STDMETHODCALLTYPE ConfigurationChanged(LONG driverType, LONG argument) = 0;
  // 12: the driver nodes of driver type `driverType`.
  virtual HRESULT STDMETHODCALLTYPE GetDriverNodes(LONG driverType, IBSubDeviceList** drivers) = 0;

 protected:
  ~IBDeviceTree() = default;
};

// Answered by the device tree object.
struct IBSubDeviceFilter : IUnknown {
  static constexpr IID Iid = com::MakeGuid("{3A7572E8-DB20-4A7C-A968-DE7DCDB72CDF}");
  using BaseInterface = IUnknown;

  virtual HRESULT STDMETHODCALLTYPE Filter(IBSubDeviceList* list, LONG number,
                                           IBSubDeviceList** result) = 0;  // 3

 protected:
  ~IBSubDeviceFilter() = default;
};
