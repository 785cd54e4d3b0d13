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

// The configurator's import without a window, for the host's command line: an interface of this
// project on the configurator module, not part of the platform's contract.

// What the import reports back to whoever runs it; implemented by the caller. Texts are UTF-8
// lines without their line end.
struct IPyratuneImportReport : IUnknown {
  static constexpr IID Iid = com::MakeGuid("{CAF01B27-E2EA-4116-87F5-5DDD022528A5}");
  using BaseInterface = IUnknown;

  // 3: `done` of `total` records have been gone through.
  virtual HRESULT STDMETHODCALLTYPE Progress(LONG done, LONG total) = 0;
  // 4: a line of the result (the plan of a dry run, the summary of an import).
  virtual HRESULT STDMETHODCALLTYPE Line(BSTR text) = 0;
  // 5: a line for the user's attention: a question answered by the options, a refusal, a
  // failure.
  virtual HRESULT STDMETHODCALLTYPE Message(BSTR text) = 0;

 protected:
  ~IPyratuneImportReport() = default;
};

// Options of IPyratuneImport.Import.
inline constexpr LONG kPyratuneImportRename = 0x1;  // existing nodes take the file's names
inline constexpr LONG kPyratuneImportYes = 0x2;     // obsolete nodes may be removed
inline constexpr LONG kPyratuneImportDryRun = 0x4;  // only report what would change

// Outcomes of IPyratuneImport.Import.
inline constexpr LONG kPyratuneImportCompleted = 0;  // imported and committed
inline constexpr LONG kPyratuneImportPlanned = 1;    // a dry run: nothing changed
inline constexpr LONG kPyratuneImportInvalid = 2;    // not a FireSec configuration; nothing changed
inline constexpr LONG kPyratuneImportRefused = 3;    // removals not allowed; nothing changed
inline constexpr LONG kPyratuneImportFailed = 4;     // failed partway; see the report's messages
inline constexpr LONG kPyratuneImportNoDriver = 5;   // no such Rubezh driver node; nothing changed

struct IPyratuneImport : IUnknown {
  static constexpr IID Iid = com::MakeGuid("{35734EB6-3945-4726-B55B-1369D4A1AA45}");
  using BaseInterface = IUnknown;

  // 3: imports the FireSec configuration file `file` into the Rubezh driver node `driverId` of
  // `core`'s device tree (0: the only Rubezh driver node there is) with the configurator's own
  // import, answering its questions from `options`, and commits the driver's subtree; `outcome`
  // says how it ended. Runs on the calling thread, which must have initialised COM; needs no
  // display.
  virtual HRESULT STDMETHODCALLTYPE Import(IUnknown* core, LONG driverId, BSTR file, LONG options,
                                           IPyratuneImportReport* report, LONG* outcome) = 0;

 protected:
  ~IPyratuneImport() = default;
};

inline constexpr CLSID CLSID_PyratuneImport =
    com::MakeGuid("{A179B494-D148-4653-92EB-46BB8DF5A181}");
