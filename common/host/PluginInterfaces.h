#pragma once

#include "common/com/Bstr.h"
#include "common/com/Unknown.h"

// The deliverables' own type libraries: their interfaces and coclass ids.

// Driver: library "Pyravex".
inline constexpr GUID LIBID_Pyravex = com::MakeGuid("{0D8C9FEF-2DFA-4FF9-985D-4213A6A87CDB}");

struct IRubezhR3CatInfo : IUnknown {
  static constexpr IID Iid = com::MakeGuid("{D67D2411-01B4-4D0C-AF66-9C905ADB5978}");
  using BaseInterface = IUnknown;

 protected:
  ~IRubezhR3CatInfo() = default;
};

struct IPyravexClass : IUnknown {
  static constexpr IID Iid = com::MakeGuid("{4C35C58E-203E-4B77-AEDE-BEF06833012A}");
  using BaseInterface = IUnknown;

 protected:
  ~IPyravexClass() = default;
};

struct IRubezhR3Int : IUnknown {
  static constexpr IID Iid = com::MakeGuid("{2D79145B-A42B-4D38-B6DF-6A935A5E70AA}");
  using BaseInterface = IUnknown;

  virtual HRESULT STDMETHODCALLTYPE ReceiveNetString(BSTR text, LONG id) = 0;  // 3

 protected:
  ~IRubezhR3Int() = default;
};

struct IRubezhR3Net : IUnknown {
  static constexpr IID Iid = com::MakeGuid("{A0B5AF39-36BA-4E64-8CDE-FEE72CAE20F4}");
  using BaseInterface = IUnknown;

 protected:
  ~IRubezhR3Net() = default;
};

inline constexpr CLSID CLSID_RubezhR3CatInfo =
    com::MakeGuid("{E45F4603-BC27-410F-AD5D-7CA0FF57DE7C}");
inline constexpr CLSID CLSID_PyravexClass = com::MakeGuid("{FC4190A9-45A6-4FFA-8ED4-94F910247482}");
inline constexpr CLSID CLSID_RubezhR3Int = com::MakeGuid("{CE0CAD24-AD56-4B36-AEDA-99CA6AD17A10}");
inline constexpr CLSID CLSID_RubezhR3Net = com::MakeGuid("{F639DAAC-04A5-4895-AE80-30C6C14D4D1C}");

// Configurator: library "Pyratune".
inline constexpr GUID LIBID_Pyratune = com::MakeGuid("{3F44CE3B-71B7-4A6A-8BE9-E609C099F3E1}");

struct IPyratune : IUnknown {
  static constexpr IID Iid = com::MakeGuid("{179AE7AD-AE9F-4972-9554-0F3541B3AF92}");
  using BaseInterface = IUnknown;

  // 3: shows the configuration window for driver type `driverType` modally; `result` is false
  // when the platform has no database connection (no window was shown), true otherwise.
  virtual HRESULT STDMETHODCALLTYPE Show(IUnknown* core, LONG driverType, VARIANT_BOOL* result) = 0;

 protected:
  ~IPyratune() = default;
};

inline constexpr CLSID CLSID_PyratuneClass =
    com::MakeGuid("{D1C44E04-3E5A-4F1E-8B40-0472A35D4B64}");
