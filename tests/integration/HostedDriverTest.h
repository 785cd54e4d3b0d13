#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/storage/EventJournal.h"
#include "host/storage/NodeRecord.h"
#include "testing/ChildProcess.h"
#include "testing/ScopedEnvironment.h"
#include "testing/TempFolder.h"
#include "tests/host/ProgramRun.h"

// The real driver module loaded by velantis-host through its registration, against firesec-sim,
// both as processes on loopback with free ports. Each test gets a folder of its own with a copy of
// the module (so that the driver's "Logs" and "Updates" folders are the test's), a registration
// store holding only that copy and the configurator module, and a database into which the
// configurator imported the sample site. The fixture reads the
// database while the host runs, as `velantis-host events` and `tree` do.
class HostedDriverTest : public testing::Test {
 protected:
  using Nodes = std::map<LONG, host::storage::StoredNode>;

  static constexpr LONG kDriverId = 1;
  // The script that the copied module serves for update version "0".
  static constexpr const char* kUpdateScript =
      "CREATE TABLE rubezh_demo_update (applied INTEGER); INSERT INTO rubezh_demo_update VALUES "
      "(1);";

  using ChildProcess = pyravex::testkit::ChildProcess;

  void SetUp() override;
  void TearDown() override;

  std::filesystem::path Database() const { return folder_ / "site.db"; }
  std::filesystem::path RecordFile(const std::string& name) const { return folder_ / name; }

  // Imports `site` into the driver node of `database` with the configurator's import and gives
  // its settings the driver's ports.
  void ImportSite(const std::filesystem::path& database, const std::string& site, int portServer,
                  int portClient) const;

  // The host (`velantis-host run --db`); one at a time.
  ChildProcess& StartHost(const std::vector<std::string>& extra = {});
  // Stops the host with `signal` and gives its exit code (nullopt: it did not stop in time).
  std::optional<int> StopHost(int signal = SIGTERM);
  ChildProcess& Host() { return *host_; }
  // Waits until the host has started its driver (or ended); false when it did not.
  bool WaitForHostRunning();

  // firesec-sim on `peerSite_` (the sample site unless a test says otherwise), answering on the
  // driver's portclient, pushing to its portserver, writing the commands it receives to
  // RecordFile(record).
  ChildProcess& StartPeer(const std::vector<std::string>& extra = {},
                          const std::string& record = "commands.log");
  void KillPeer();

  // Another velantis-host command, to its end.
  ProgramRun HostCommand(const std::vector<std::string>& arguments) const;

  std::vector<host::storage::JournalEntry> Journal() const;
  bool HasEvent(LONG objectId, LONG code, std::int64_t afterId = 0) const;
  std::int64_t LastEventId() const;
  Nodes ReadNodes() const;
  // The device, input and output nodes, and the zone nodes, of the imported driver.
  std::vector<LONG> EquipmentIds() const;
  std::vector<LONG> ZoneIds() const;
  // The node of kind `kind` at `address`; 0 when there is none.
  LONG NodeAt(LONG kind, LONG address) const;
  LONG State(LONG nodeId) const;
  // The driver node's runtime "LastMesID"; 0 while it has none.
  LONG LastMesId() const;
  std::vector<std::string> Recorded(const std::string& record = "commands.log") const;
  bool WasRecorded(const std::string& command, const std::string& record = "commands.log") const;

  pyravex::testkit::TempFolder folder_;
  pyravex::testkit::ScopedEnvironment registry_{"VELANTIS_REGISTRY",
                                                (folder_ / "registry.ini").string()};
  pyravex::testkit::ScopedEnvironment logFolder_{"VELANTIS_LOG_DIR", folder_.Path().string()};
  std::string peerSite_ = SAMPLE_SITE;
  int portServer_ = 0;
  int portClient_ = 0;
  std::unique_ptr<ChildProcess> host_;
  std::unique_ptr<ChildProcess> peer_;

 private:
  int processes_ = 0;
};
