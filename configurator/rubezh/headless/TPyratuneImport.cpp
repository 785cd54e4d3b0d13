/*
 * Provides the COM entry point that runs a Rubezh configuration import without a window. Import
 * checks its pointers and builds a dialogue from the option flags. Inside a core scope and
 * headless application, it either only plans the import against a newly made driver root (dry
 * run), or runs the window's import on a configuration window and saves the driver. Each result,
 * including a thrown std::exception, becomes an outcome code while S_OK is returned; only null
 * arguments and a core without IBCore give failing HRESULTs.
 */
#include "configurator/rubezh/headless/TPyratuneImport.h"

#include <exception>
#include <filesystem>
#include <string>

#include "common/com/Bstr.h"
#include "common/com/ComPtr.h"
#include "common/host/HostCall.h"
#include "common/log/LogFile.h"
#include "configurator/framework/ConfiguratorCore.h"
#include "configurator/rubezh/TRubezhDrv.h"
#include "configurator/rubezh/TRubezhs.h"
#include "configurator/rubezh/headless/HeadlessApplication.h"
#include "configurator/rubezh/headless/PlanLines.h"
#include "configurator/rubezh/headless/ReportImportDialogue.h"
#include "configurator/rubezh/import/ImportPlan.h"
#include "configurator/rubezh/import/NoticeImportDialogue.h"
#include "configurator/rubezh/import/RubezhImport.h"
#include "configurator/rubezh/reader/RubezhReadConfig.h"
#include "configurator/rubezh/window/TFormRubezhConfig.h"

namespace pyratune {

namespace {

// The Rubezh driver node `driverId` among the root's drivers (0: the only one); null when there
// is no such driver, or several and none was named.
TRubezhDrv* FindDriver(TRubezhs& drivers, LONG driverId) {
  // With no id given, the lookup succeeds only when exactly one driver exists; with none or
  // several, the caller must name one.
  if (driverId == 0)
    return drivers.GetChildCount() == 1 ? dynamic_cast<TRubezhDrv*>(drivers.GetChild(0)) : nullptr;
  for (TCustomNodeData* driver : drivers.Children()) {
    // Because of the dynamic_cast, a matching id on a node that is not a TRubezhDrv still yields
    // null.
    if (driver->GetId() == driverId)
      return dynamic_cast<TRubezhDrv*>(driver);
  }
  return nullptr;
}

LONG NoDriver(const ReportImportDialogue& dialogue, TRubezhs& drivers, LONG driverId) {
  dialogue.Message(driverId == 0
                       ? "the database holds " + std::to_string(drivers.GetChildCount()) +
                             " Rubezh driver nodes; name one with its id"
                       : "node " + std::to_string(driverId) + " is not a Rubezh driver node");
  return kPyratuneImportNoDriver;
}

LONG PlanOnly(TRubezhs& drivers, LONG driverId, const std::filesystem::path& file, bool rename,
              const ReportImportDialogue& dialogue) {
  rubezh::RubezhConfigList devices;
  rubezh::RubezhConfigList zones;
  std::string text;
  std::string why;
  // The file is read before the driver is looked up, so an unreadable file reports
  // kPyratuneImportInvalid even when the driver id is also wrong.
  if (!rubezh::LoadConfigFile(file, devices, zones, text, &why)) {
    dialogue.Message(std::string(NoticeImportDialogue::kInvalidFileText) + " " + why);
    return kPyratuneImportInvalid;
  }
  const TRubezhDrv* driver = FindDriver(drivers, driverId);
  if (!driver)
    return NoDriver(dialogue, drivers, driverId);
  for (const std::string& line : PlanLines(PlanImport(*driver, devices, zones, rename)))
    dialogue.Line(line);
  return kPyratuneImportPlanned;
}

LONG OutcomeCode(ImportStatus status) {
  switch (status) {
    case ImportStatus::Completed:
      return kPyratuneImportCompleted;
    case ImportStatus::InvalidFile:
      return kPyratuneImportInvalid;
    case ImportStatus::Cancelled:
      // A declined removal maps to the refusal code; Aborted falls through with Failed to the
      // failure code.
      return kPyratuneImportRefused;
    case ImportStatus::Aborted:
    case ImportStatus::Failed:
      break;
  }
  return kPyratuneImportFailed;
}

// Imports into the window's driver and commits the driver's subtree; the platform is told that
// the driver's configuration changed, as after a save in the window.
LONG ImportAndCommit(IBCore& core, LONG driverId, const std::filesystem::path& file,
                     ReportImportDialogue& dialogue) {
  TFormRubezhConfig window;
  // The window's tree must be filled before the driver can be found among its drivers.
  window.Controller().FillTree();
  TRubezhDrv* driver = FindDriver(window.Drivers(), driverId);
  if (!driver)
    return NoDriver(dialogue, window.Drivers(), driverId);
  const ImportOutcome outcome =
      RubezhImport(window, window.Controller(), *driver, dialogue).ImportConfig(file);
  // An import that did not complete skips the save and the host notification, so any partial
  // changes stay unsaved.
  if (outcome.Status != ImportStatus::Completed)
    return OutcomeCode(outcome.Status);
  // Saving comes before ConfigurationChanged, so the host is told of the change only after the
  // driver's subtree was committed.
  window.Controller().SaveNode(*driver);
  com::ComPtr<IBDeviceTree> tree;
  host::CheckHost(core.GetDeviceTree(tree.ReleaseAndGetAddressOf()), "IBCore.GetDeviceTree");
  host::CheckHost(tree->ConfigurationChanged(TRubezhs::kDriverType, -1),
                  "IBDeviceTree.ConfigurationChanged");
  dialogue.Line("imported " + file.string() + ": created " +
                std::to_string(outcome.Changes.Created) + ", updated " +
                std::to_string(outcome.Changes.Updated) + ", deleted " +
                std::to_string(outcome.Changes.Deleted) + "; saved");
  return kPyratuneImportCompleted;
}

}  // namespace

HRESULT STDMETHODCALLTYPE TPyratuneImport::Import(IUnknown* core, LONG driverId, BSTR file,
                                                  LONG options, IPyratuneImportReport* report,
                                                  LONG* outcome) {
  // Null core, file or outcome return E_POINTER before anything is written; a null report is
  // allowed.
  if (!core || !file || !outcome)
    return E_POINTER;
  com::ComPtr<IBCore> hostCore;
  if (FAILED(core->QueryInterface(IBCore::Iid, hostCore.ReleaseAndGetVoidAddressOf())))
    return E_NOINTERFACE;
  const bool rename = (options & kPyratuneImportRename) != 0;
  // The dialogue is built outside the try block so the catch can still report the exception text
  // through it.
  ReportImportDialogue dialogue(report, rename, (options & kPyratuneImportYes) != 0);
  const std::filesystem::path path = com::BstrToUtf8(file);
  try {
    // Both scopes end when the try block is left, normally or by an exception.
    const TConfiguratorCoreScope coreScope(hostCore);
    const HeadlessApplication application;
    if (options & kPyratuneImportDryRun) {
      const std::unique_ptr<TRubezhs> drivers = TRubezhs::New();
      *outcome = PlanOnly(*drivers, driverId, path, rename, dialogue);
    } else {
      *outcome = ImportAndCommit(*hostCore.Get(), driverId, path, dialogue);
    }
    return S_OK;
  } catch (const std::exception& failure) {
    logging::LogText(std::string("TPyratuneImport.Import: ") + failure.what());
    dialogue.Message(failure.what());
    *outcome = kPyratuneImportFailed;
    return S_OK;
  }
}

}  // namespace pyratune
