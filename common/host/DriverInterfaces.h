/*
 * Declares the COM interfaces a driver plug-in implements for the host, each as an abstract struct
 * whose declaration order fixes its vtable positions, numbered after the three IUnknown slots.
 * Each struct carries its interface id in `Iid` and its parent in `BaseInterface`. IBDriverInfo
 * and IBDriverInfo2 describe a driver, IBCustomDeviceClass creates IBCustomDeviceInst objects and
 * IBNetDriver relays keyed by driver id and station, and the three ExecuteCommand/RouteCommand
 * methods share one argument list. The two OPS structs add no methods and are found only by
 * querying for their ids.
 */
#pragma once

#include "common/com/Bstr.h"
#include "common/com/Unknown.h"
#include "common/com/Variant.h"

// The interfaces a driver implements for the host. Positions whose meaning is the host's carry
// `ReservedN` names with the arguments the host passes; the framework answers them with defaults.

struct IBCustomDeviceClass;

// The value the contract calls Param2 is the station: the host's own for an instance, the station
// served for a network relay.

// One device instance per configured driver node.
struct IBCustomDeviceInst : IUnknown {
  static constexpr IID Iid = com::MakeGuid("{313959D9-23EF-473B-A874-7AD3F992FEF5}");
  using BaseInterface = IUnknown;

  // The device class arrives as a plain IUnknown, so an instance that needs IBCustomDeviceClass
  // must query for it.
  virtual HRESULT STDMETHODCALLTYPE InitInstance(LONG driverId, LONG station,
                                                 IUnknown* deviceClass) = 0;  // 3
  virtual HRESULT STDMETHODCALLTYPE DoneInstance() = 0;                       // 4
  // Reserved positions still declare the host's exact argument list: with the stdcall convention
  // the callee pops its arguments, so a wrong list would unbalance the host's stack even though
  // the method does nothing.
  virtual HRESULT STDMETHODCALLTYPE Reserved5(LONG, LONG, LONG, LONG) = 0;    // 5
  // The argument list matches IBNetDriver::ExecuteCommand and IBCustomDeviceClass::RouteCommand,
  // so a command can be forwarded between them unchanged; `handled` reports whether this object
  // took the command.
  virtual HRESULT STDMETHODCALLTYPE ExecuteCommand(LONG objectId, LONG flag, LONG code, LONG arg4,
                                                   LONG arg5, BSTR origin,
                                                   VARIANT_BOOL* handled) = 0;              // 6
  virtual HRESULT STDMETHODCALLTYPE Reserved7(LONG, LONG, VARIANT_BOOL* result) = 0;        // 7
  virtual HRESULT STDMETHODCALLTYPE Reserved8(LONG, LONG, VARIANT_BOOL* result) = 0;        // 8
  virtual HRESULT STDMETHODCALLTYPE Reserved9(LONG, BYTE* result) = 0;                      // 9
  virtual HRESULT STDMETHODCALLTYPE Start() = 0;                                            // 10
  virtual HRESULT STDMETHODCALLTYPE Reserved11(LONG, LONG) = 0;                             // 11
  virtual HRESULT STDMETHODCALLTYPE Reserved12() = 0;                                       // 12
  virtual HRESULT STDMETHODCALLTYPE Stop() = 0;                                             // 13
  virtual HRESULT STDMETHODCALLTYPE Reserved14() = 0;                                       // 14
  virtual HRESULT STDMETHODCALLTYPE GetDriverId(LONG* driverId) = 0;                        // 15
  virtual HRESULT STDMETHODCALLTYPE GetParam2(LONG* station) = 0;                           // 16
  virtual HRESULT STDMETHODCALLTYPE GetDeviceClass(IBCustomDeviceClass** deviceClass) = 0;  // 17
  virtual HRESULT STDMETHODCALLTYPE GetName(BSTR* name) = 0;                                // 18
  virtual HRESULT STDMETHODCALLTYPE SetRegistryHandle(LONG handle) = 0;                     // 19
  virtual HRESULT STDMETHODCALLTYPE RegistryDone(LONG handle, LONG count) = 0;              // 20

 protected:
  // The protected non-virtual destructor forbids deleting an object through this interface, so
  // lifetime is governed only by AddRef and Release; every other interface here follows the same
  // rule.
  ~IBCustomDeviceInst() = default;
};

// Marker: the instance is a security/fire alarm device.
struct IBCustomOPSDevice : IUnknown {
  // With no methods of its own, the marker is detected only by QueryInterface succeeding for this
  // id.
  static constexpr IID Iid = com::MakeGuid("{F8FAE993-6AB8-4B4F-9F7E-D275D4578C89}");
  using BaseInterface = IUnknown;

 protected:
  ~IBCustomOPSDevice() = default;
};

// A network relay object: receives commands routed by its device class.
struct IBNetDriver : IUnknown {
  // It shares InitInstance, DoneInstance and ExecuteCommand with IBCustomDeviceInst, but at
  // different positions (ExecuteCommand is 7 here and 6 there), so one vtable cannot serve both
  // interfaces.
  static constexpr IID Iid = com::MakeGuid("{40DBBBEC-7ABE-4E7F-A930-DCBC53E1B9A0}");
  using BaseInterface = IUnknown;

  virtual HRESULT STDMETHODCALLTYPE InitInstance(LONG driverId, LONG station,
                                                 IUnknown* deviceClass) = 0;  // 3
  virtual HRESULT STDMETHODCALLTYPE DoneInstance() = 0;                       // 4
  virtual HRESULT STDMETHODCALLTYPE GetDriverId(LONG* driverId) = 0;          // 5
  virtual HRESULT STDMETHODCALLTYPE GetParam2(LONG* station) = 0;             // 6
  virtual HRESULT STDMETHODCALLTYPE ExecuteCommand(LONG objectId, LONG flag, LONG code, LONG arg4,
                                                   LONG arg5, BSTR origin,
                                                   VARIANT_BOOL* handled) = 0;              // 7
  virtual HRESULT STDMETHODCALLTYPE GetDeviceClass(IBCustomDeviceClass** deviceClass) = 0;  // 8
  virtual HRESULT STDMETHODCALLTYPE Reserved9(LONG, LONG) = 0;                              // 9
  virtual HRESULT STDMETHODCALLTYPE Reserved10(LONG, LONG) = 0;                             // 10

 protected:
  ~IBNetDriver() = default;
};

// The driver's entry point: creates instances and relays, routes commands, answers questions
// about the driver. Its id is also the id of the drivers' component category.
struct IBCustomDeviceClass : IUnknown {
  static constexpr IID Iid = com::MakeGuid("{43816960-021A-4891-A497-04FDC415F85E}");
  using BaseInterface = IUnknown;

  // By COM convention the out pointer holds a reference that the host releases. It is typed as
  // IUnknown, so the instance's interfaces are reached through QueryInterface.
  virtual HRESULT STDMETHODCALLTYPE CreateInstance(LONG driverId, LONG station,
                                                   IUnknown** instance) = 0;   // 3
  virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;                           // 4
  virtual HRESULT STDMETHODCALLTYPE Clear() = 0;                               // 5
  virtual HRESULT STDMETHODCALLTYPE GetCore(IUnknown** core) = 0;              // 6
  virtual HRESULT STDMETHODCALLTYPE SetCore(IUnknown* core) = 0;               // 7
  virtual HRESULT STDMETHODCALLTYPE ReceiveNetString(BSTR text, LONG id) = 0;  // 8
  virtual HRESULT STDMETHODCALLTYPE RouteCommand(LONG objectId, LONG flag, LONG code, LONG arg4,
                                                 LONG arg5, BSTR origin,
                                                 VARIANT_BOOL* handled) = 0;  // 9
  virtual HRESULT STDMETHODCALLTYPE GetClassNumber(LONG* number) = 0;         // 10
  virtual HRESULT STDMETHODCALLTYPE SetClassNumber(LONG number) = 0;          // 11
  virtual HRESULT STDMETHODCALLTYPE Reserved12(LONG) = 0;                     // 12
  // Relays are keyed by the driver id and station pair, which is why DestroyNetDriver takes those
  // two values instead of the relay object.
  virtual HRESULT STDMETHODCALLTYPE CreateNetDriver(LONG driverId, LONG station,
                                                    IUnknown** netDriver) = 0;          // 13
  virtual HRESULT STDMETHODCALLTYPE DestroyNetDriver(LONG driverId, LONG station) = 0;  // 14
  virtual HRESULT STDMETHODCALLTYPE Reserved15(LONG, LONG) = 0;                         // 15
  virtual HRESULT STDMETHODCALLTYPE GetName(LONG, LONG, BSTR* name) = 0;                // 16
  virtual HRESULT STDMETHODCALLTYPE Reserved17() = 0;                                   // 17
  virtual HRESULT STDMETHODCALLTYPE Reserved18() = 0;                                   // 18
  virtual HRESULT STDMETHODCALLTYPE Reserved19(LONG, LONG) = 0;                         // 19
  virtual HRESULT STDMETHODCALLTYPE Reserved20(LONG, LONG) = 0;                         // 20
  virtual HRESULT STDMETHODCALLTYPE Reserved21(BSTR* text) = 0;                         // 21
  // A class answers this question in two ways, through this method and through the
  // IBCustomOPSClass marker, which has no methods.
  virtual HRESULT STDMETHODCALLTYPE IsOPSClass(VARIANT_BOOL* isOps) = 0;                // 22
  virtual HRESULT STDMETHODCALLTYPE GetOPSNumber(LONG* number) = 0;                     // 23
  virtual HRESULT STDMETHODCALLTYPE RefreshRegistry(LONG argument) = 0;                 // 24
  virtual HRESULT STDMETHODCALLTYPE Reserved25(LONG, LONG) = 0;                         // 25

 protected:
  ~IBCustomDeviceClass() = default;
};

// Marker: the class is a security/fire alarm driver.
struct IBCustomOPSClass : IUnknown {
  static constexpr IID Iid = com::MakeGuid("{6555B00E-FEA6-4ABB-B246-A139D84322BA}");
  using BaseInterface = IUnknown;

 protected:
  ~IBCustomOPSClass() = default;
};

// What the host learns of a driver before it creates the driver's class.
struct IBDriverInfo : IUnknown {
  static constexpr IID Iid = com::MakeGuid("{6A4BC5DC-1FA4-4C09-B477-ED3267BC0902}");
  using BaseInterface = IUnknown;

  // The out BSTR is allocated by the callee and freed by the caller, as COM requires.
  virtual HRESULT STDMETHODCALLTYPE GetVersion(BSTR* version) = 0;  // 3
  // The VARIANT out arguments are caller-allocated per COM; the callee fills them and the caller
  // clears them with VariantClear.
  virtual HRESULT STDMETHODCALLTYPE GetUpdateVersions(BSTR fromVersion,
                                                      VARIANT* versions) = 0;                // 4
  virtual HRESULT STDMETHODCALLTYPE GetScriptForVersion(BSTR version, VARIANT* script) = 0;  // 5

 protected:
  ~IBDriverInfo() = default;
};

// Deriving from IBDriverInfo keeps positions 3 to 5 in place and appends 6 and 7, so a caller that
// only knows IBDriverInfo can still use the same object.
struct IBDriverInfo2 : IBDriverInfo {
  static constexpr IID Iid = com::MakeGuid("{F0BE8550-7CEA-437D-A0AD-E2ACE4E8A615}");
  using BaseInterface = IBDriverInfo;

  virtual HRESULT STDMETHODCALLTYPE GetDriverNumber(LONG* number) = 0;   // 6
  // The class id is copied into the caller's struct, so there is no reference to release.
  virtual HRESULT STDMETHODCALLTYPE GetDriverClassId(CLSID* clsid) = 0;  // 7

 protected:
  ~IBDriverInfo2() = default;
};

// The component category through which the host finds driver information classes.
inline constexpr CATID CATID_VelantisDrivers = IBCustomDeviceClass::Iid;
