/*
 * Drives the host and the simulated peer as child processes for integration tests. SetUp copies
 * the module into the test's folder, picks two distinct free ports, registers both modules,
 * creates the database and imports the sample site with those ports written into the driver's
 * settings node. Tests then start the host, and the peer if they need it, each as a numbered child
 * with a folder of its own. The read helpers open the database file anew on every call, so a test
 * can poll them while the host writes.
 */
#include "tests/integration/HostedDriverTest.h"

#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "common/host/NodeKinds.h"
#include "host/storage/HostDatabase.h"
#include "host/storage/NodeRepository.h"
#include "testing/Eventually.h"
#include "testing/Files.h"
#include "testing/FreePort.h"

namespace {

using namespace std::chrono_literals;

// One bound for every child process and host command: each command run, the stop of the host or
// peer, the wait for "running" and the wait for the peer's record file.
constexpr auto kProcessPatience = 60s;

}  // namespace

void HostedDriverTest::SetUp() {
  const auto modules = folder_ / "modules";
  std::filesystem::create_directories(modules / "Updates");
  std::filesystem::copy_file(PYRAVEX_MODULE, modules / "libpyravex.so");
  std::ofstream(modules / "Updates" / "0.sql") << kUpdateScript;
  // FreePort is asked afresh on each call and may hand back a port already chosen, which is why
  // the client port is redrawn below until it differs.
  portServer_ = pyravex::testkit::FreePort();
  // A fixture whose peer holds a port of its own has set portClient_ already.
  while (portClient_ == 0 || portClient_ == portServer_)
    portClient_ = pyravex::testkit::FreePort();

  // Run in this order. A non-zero exit ends SetUp at once with a fatal failure naming the command
  // and its stderr, so no later command runs.
  for (const auto& arguments : std::vector<std::vector<std::string>>{
           {"register", (modules / "libpyravex.so").string()},
           {"register", PYRATUNE_MODULE},
           {"init", "--db", Database().string(), "--name", "Рубеж"}}) {
    const ProgramRun run = HostCommand(arguments);
    ASSERT_EQ(run.exitCode, 0) << arguments.front() << ": " << run.err;
  }
  // ImportSite's ASSERTs return only from ImportSite, so its fatal failures have to be passed up
  // here to stop SetUp.
  ASSERT_NO_FATAL_FAILURE(ImportSite(Database(), SAMPLE_SITE, portServer_, portClient_));
}

// Finds the settings node as the first id in member list 3 of the driver node, then sets both
// ports on it. When no node has kDriverId, settings stays 0 and set-param is given node 0. A
// driver with fewer than four member lists makes at() throw.
void HostedDriverTest::ImportSite(const std::filesystem::path& database, const std::string& site,
                                  int portServer, int portClient) const {
  const ProgramRun imported = HostCommand({"import", "--db", database.string(), site});
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  host::storage::NodeRepository repository(host::storage::HostDatabase::Open(database));
  LONG settings = 0;
  for (const auto& node : repository.LoadAll()) {
    if (node.id == kDriverId)
      settings = node.config.members.at(3).front();
  }
  for (const auto& [name, port] :
       {std::pair{"portserver", portServer}, {"portclient", portClient}}) {
    const ProgramRun set =
        HostCommand({"set-param", "--db", database.string(), "--node", std::to_string(settings),
                     "--type", "int", name, std::to_string(port)});
    ASSERT_EQ(set.exitCode, 0) << set.err;
  }
}

// The host is stopped only while it still runs, with StopHost's default SIGTERM; a test that
// killed it already leaves nothing to stop.
void HostedDriverTest::TearDown() {
  if (host_ && host_->IsRunning())
    StopHost();
  peer_.reset();
}

// Each start replaces host_, so only the newest host is reachable. The counter shared with
// StartPeer gives every child a distinct folder, for example host-1, peer-2, host-3, so the
// outputs of restarted hosts stay apart.
pyravex::testkit::ChildProcess& HostedDriverTest::StartHost(const std::vector<std::string>& extra) {
  std::vector<std::string> arguments{"run", "--db", Database().string()};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  host_ = std::make_unique<ChildProcess>(VELANTIS_HOST, arguments,
                                         folder_ / ("host-" + std::to_string(++processes_)));
  return *host_;
}

// Dereferences host_, so StartHost must have been called first.
std::optional<int> HostedDriverTest::StopHost(int signal) {
  return host_->Stop(signal, kProcessPatience);
}

// The predicate is also true once the host has exited, so a host that fails at start ends the wait
// at once. The final IsRunning then turns that case into false, and it does the same when the 60s
// run out.
bool HostedDriverTest::WaitForHostRunning() {
  return pyravex::testkit::Eventually(
             [this] {
               return host_->Output().find("running") != std::string::npos || !host_->IsRunning();
             },
             kProcessPatience) &&
         host_->IsRunning();
}

// The peer listens on the driver's portclient and pushes to its portserver. The result of the wait
// for the record file is ignored, so after the patience StartPeer returns even if the file never
// appeared.
pyravex::testkit::ChildProcess& HostedDriverTest::StartPeer(const std::vector<std::string>& extra,
                                                            const std::string& record) {
  std::vector<std::string> arguments{"--fsc",     peerSite_,
                                     "--listen",  "127.0.0.1:" + std::to_string(portClient_),
                                     "--push-to", "127.0.0.1:" + std::to_string(portServer_),
                                     "--record",  RecordFile(record).string()};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  peer_ = std::make_unique<ChildProcess>(FIRESEC_SIM, arguments,
                                         folder_ / ("peer-" + std::to_string(++processes_)));
  // It answers once it has written its record file.
  pyravex::testkit::Eventually([&] { return std::filesystem::exists(RecordFile(record)); },
                               kProcessPatience);
  return *peer_;
}

// Requires StartPeer to have run; peer_ is dereferenced as it stands.
void HostedDriverTest::KillPeer() {
  peer_->Stop(SIGKILL, kProcessPatience);
}

ProgramRun HostedDriverTest::HostCommand(const std::vector<std::string>& arguments) const {
  return ProgramRun::Run(folder_.Path(), arguments, kProcessPatience);
}

// ReadAfter(0) is asked for the entries with ids above 0, which the other journal helpers filter
// in memory.
std::vector<host::storage::JournalEntry> HostedDriverTest::Journal() const {
  return host::storage::EventJournal(host::storage::HostDatabase::Open(Database())).ReadAfter(0);
}

// Passing an id taken earlier from LastEventId restricts the search to entries journalled after
// that point.
bool HostedDriverTest::HasEvent(LONG objectId, LONG code, std::int64_t afterId) const {
  const auto journal = Journal();
  return std::any_of(journal.begin(), journal.end(), [&](const auto& entry) {
    return entry.id > afterId && entry.objectId == objectId && entry.code == code;
  });
}

std::int64_t HostedDriverTest::LastEventId() const {
  const auto journal = Journal();
  return journal.empty() ? 0 : journal.back().id;
}

// Keyed by node id; emplace keeps the first node should LoadAll give an id twice.
HostedDriverTest::Nodes HostedDriverTest::ReadNodes() const {
  host::storage::NodeRepository repository(host::storage::HostDatabase::Open(Database()));
  Nodes nodes;
  for (auto& node : repository.LoadAll())
    nodes.emplace(node.id, std::move(node));
  return nodes;
}

// Walks each node's parent chain until it meets the device list node or an id of kDriverId or
// below. Example: a node 40 whose parent 30 has the device list 12 as parent is kept. The device
// list node itself is not kept unless its own chain leads back to it. A parent id missing from the
// nodes makes at() throw.
std::vector<LONG> HostedDriverTest::EquipmentIds() const {
  const Nodes nodes = ReadNodes();
  const LONG deviceList = nodes.at(kDriverId).config.members.at(0).front();
  std::vector<LONG> ids;
  for (const auto& [id, node] : nodes) {
    LONG ancestor = node.config.parent;
    while (ancestor > kDriverId && ancestor != deviceList)
      ancestor = nodes.at(ancestor).config.parent;
    if (ancestor == deviceList)
      ids.push_back(id);
  }
  return ids;
}

std::vector<LONG> HostedDriverTest::ZoneIds() const {
  std::vector<LONG> ids;
  for (const auto& [id, node] : ReadNodes()) {
    if (node.config.kind == host::node_kind::kZone)
      ids.push_back(id);
  }
  return ids;
}

// The map is ordered by id, so with several matches the lowest id wins.
LONG HostedDriverTest::NodeAt(LONG kind, LONG address) const {
  for (const auto& [id, node] : ReadNodes()) {
    if (node.config.kind == kind && node.config.address == address)
      return id;
  }
  return 0;
}

// Throws std::out_of_range for an id that is not stored.
LONG HostedDriverTest::State(LONG nodeId) const {
  return ReadNodes().at(nodeId).live.state;
}

LONG HostedDriverTest::LastMesId() const {
  const Nodes nodes = ReadNodes();
  const auto& runtime = nodes.at(kDriverId).live.runtime;
  const auto found = runtime.find("LastMesID");
  return found == runtime.end() ? 0 : *found->second.AsInt();
}

std::vector<std::string> HostedDriverTest::Recorded(const std::string& record) const {
  std::istringstream text(pyravex::testkit::ReadFile(RecordFile(record)));
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);)
    lines.push_back(line);
  return lines;
}

// Only a whole line equal to `command` counts; a line that merely contains it does not.
bool HostedDriverTest::WasRecorded(const std::string& command, const std::string& record) const {
  const auto lines = Recorded(record);
  return std::find(lines.begin(), lines.end(), command) != lines.end();
}
