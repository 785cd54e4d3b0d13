// velantis-host as a user runs it: a process, its output and its exit code.

#include <sys/socket.h>
#include <sys/un.h>

#include <fstream>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "common/com/Registration.h"
#include "common/log/CollectorProtocol.h"
#include "host/storage/HostDatabase.h"
#include "testing/ChildProcess.h"
#include "testing/Eventually.h"
#include "testing/ScopedEnvironment.h"
#include "tests/com/plugins/TestGreeter.h"
#include "tests/host/HostFixture.h"
#include "tests/host/ProgramRun.h"

namespace {

using namespace std::chrono_literals;

// Each test gets its own temporary folder, and the registration store variable points into that
// folder so register and unregister never touch a store outside it. TearDown removes the variable
// again.
class CommandLineTest : public testing::Test {
 protected:
  void SetUp() override { ::setenv("VELANTIS_REGISTRY", (folder_ / "registry.ini").c_str(), 1); }
  void TearDown() override { ::unsetenv("VELANTIS_REGISTRY"); }

  // Runs the host program with the fixture folder's path and the given arguments, and returns its
  // exit code along with its captured standard output and error.
  ProgramRun Run(const std::vector<std::string>& arguments) const {
    return ProgramRun::Run(folder_.Path(), arguments);
  }
  std::string Database() const { return (folder_ / "host.db").string(); }
  // Because ASSERT_EQ is inside a helper, a failure only returns from Init, and the calling test
  // carries on.
  void Init() const {
    const auto init = Run({"init", "--db", Database()});
    ASSERT_EQ(0, init.exitCode) << init.err;
  }
  // Records a failure on a nonzero exit or on output that is not valid JSON, but still returns the
  // parsed object, which may be empty.
  QJsonObject Json(const std::vector<std::string>& arguments) const {
    const auto run = Run(arguments);
    EXPECT_EQ(0, run.exitCode) << run.err;
    QJsonParseError error{};
    const auto document = QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error);
    EXPECT_EQ(QJsonParseError::NoError, error.error)
        << error.errorString().toStdString() << " in " << run.out;
    return document.object();
  }
  QJsonArray TreeNodes() const {
    return Json({"tree", "--db", Database(), "--json"})["nodes"].toArray();
  }
  // Opens the host core in this process on the same database file, so tests can make changes
  // through the interfaces and then read them back through the command line.
  com::ComPtr<host::core::HostCore> OpenCore() const {
    host::core::HostCoreOptions options;
    options.database = Database();
    return host::core::HostCore::Open(options);
  }

  pyravex::testkit::TempFolder folder_;
};

TEST_F(CommandLineTest, InitCreatesTheRootAndOneDriverNodeThatTreePrintsAsJson) {
  // The name mixes a quote with multibyte letters, so it checks that the name round-trips through
  // storage and JSON escaping.
  const auto init = Run({"init", "--db", Database(), "--name", "Рубеж \"R3\""});
  ASSERT_EQ(0, init.exitCode) << init.err;
  const auto nodes = TreeNodes();
  // A fresh database holds exactly two nodes: root 0, with a null parent, and driver node 1 under
  // it.
  ASSERT_EQ(2, nodes.size());
  const auto root = nodes[0].toObject();
  EXPECT_EQ(0, root["id"].toInt());
  EXPECT_TRUE(root["parent"].isNull());
  const auto driver = nodes[1].toObject();
  EXPECT_EQ(1, driver["id"].toInt());
  EXPECT_EQ(0, driver["parent"].toInt());
  EXPECT_EQ(26, driver["kind"].toInt());
  EXPECT_EQ(268, driver["driverType"].toInt());
  EXPECT_EQ(-1, driver["address"].toInt());
  EXPECT_EQ(0, driver["state"].toInt());
  EXPECT_EQ("Рубеж \"R3\"", driver["name"].toString().toStdString());
  EXPECT_TRUE(driver["params"].toObject().isEmpty());

  // Without --json, tree prints text lines that contain key=value pairs.
  const auto text = Run({"tree", "--db", Database()});
  EXPECT_EQ(0, text.exitCode);
  EXPECT_NE(std::string::npos, text.out.find("driverType=268"));
}

TEST_F(CommandLineTest, InitNeverOverwritesADatabase) {
  Init();
  const auto before = TreeNodes();
  // A second init must fail with one message and leave the tree unchanged.
  const auto again = Run({"init", "--db", Database(), "--name", "other"});
  EXPECT_NE(0, again.exitCode);
  EXPECT_EQ("velantis-host: " + Database() + " already exists; it is not overwritten\n", again.err);
  EXPECT_EQ(before, TreeNodes());
}

TEST_F(CommandLineTest, SetParamStoresTypedValuesThatTreeShows) {
  Init();
  // Each triple is type, name and value. Both a negative int and a flag must keep their types, and
  // the flag comes back as a JSON bool rather than text.
  for (const auto& [type, name, value] :
       std::vector<std::array<std::string, 3>>{{"int", "portserver", "9001"},
                                               {"string", "ip", "10.0.0.5"},
                                               {"flag", "logging", "true"},
                                               {"int", "offset", "-4"}}) {
    const auto run =
        Run({"set-param", "--db", Database(), "--node", "1", "--type", type, name, value});
    EXPECT_EQ(0, run.exitCode) << run.err;
  }
  const auto params = TreeNodes()[1].toObject()["params"].toObject();
  EXPECT_EQ(9001, params["portserver"].toInt());
  EXPECT_EQ("10.0.0.5", params["ip"].toString().toStdString());
  EXPECT_TRUE(params["logging"].isBool() && params["logging"].toBool());
  EXPECT_EQ(-4, params["offset"].toInt());
}

TEST_F(CommandLineTest, TreeJsonStaysValidForAnyNameAndShowsStatesAndMembers) {
  Init();
  // Quote, backslash and control characters such as the bell must all be escaped for the output to
  // stay valid JSON.
  const std::string awkward = "quote \" backslash \\ newline \n tab \t bell \x07 кириллица";
  LONG zoneId = 0;
  {
    const auto core = OpenCore();
    com::ComPtr<IBDeviceTree> tree;
    ASSERT_OK(core->GetDeviceTree(tree.ReleaseAndGetAddressOf()));
    com::ComPtr<IBSubDevice> driver;
    ASSERT_OK(tree->GetNode(1, driver.ReleaseAndGetAddressOf()));
    com::ComPtr<IBSubDevice> zone;
    ASSERT_OK(driver->CreateChild(13, 4, zone.ReleaseAndGetAddressOf()));
    ASSERT_OK(zone->SetName(com::Bstr(awkward).Get()));
    // The member added here shows up in the tree output under key "1" as the array [1].
    ASSERT_OK(zone->AddMember(1, driver.Get()));
    ASSERT_OK(zone->GetId(&zoneId));
    ASSERT_OK(tree->StoreSubtree(driver.Get()));
    // The state is set after StoreSubtree, yet 49 is expected in the file, so it must reach the
    // database by the time Shutdown returns.
    ASSERT_OK(zone->SetState(49));
    core->Shutdown();
  }
  // Bytes that are not UTF-8 still give valid JSON.
  host::storage::HostDatabase::Open(Database())->Use([](host::storage::Connection& db) {
    // Writes a raw 0xFF byte straight through SQL. The output must carry U+FFFD (EF BF BD) in its
    // place.
    db.Execute("UPDATE nodes SET name = 'bad ' || x'FF' || ' byte' WHERE id = 1");
  });

  const auto nodes = TreeNodes();
  ASSERT_EQ(3, nodes.size());
  EXPECT_EQ("bad \xEF\xBF\xBD byte", nodes[1].toObject()["name"].toString().toStdString());
  const auto zone = nodes[2].toObject();
  EXPECT_EQ(zoneId, zone["id"].toInt());
  EXPECT_EQ(awkward, zone["name"].toString().toStdString());
  EXPECT_EQ(49, zone["state"].toInt());
  EXPECT_EQ(4, zone["address"].toInt());
  EXPECT_EQ(QJsonArray({1}), zone["members"].toObject()["1"].toArray());
}

TEST_F(CommandLineTest, EventsPrintsTheJournalSinceAnId) {
  Init();
  {
    const auto core = OpenCore();
    com::ComPtr<IBEventService> events;
    ASSERT_OK(core->GetEventService(events.ReleaseAndGetAddressOf()));
    for (const LONG code : {1, 2, 376}) {
      com::ComPtr<IBEvent> event;
      ASSERT_OK(events->CreateEvent(1, code, event.ReleaseAndGetAddressOf()));
      // The output prints this fractional day value as a date with a time of day of 12:00:00.
      ASSERT_OK(event->SetTime(46368.5));
      ASSERT_OK(events->PostEvent(event.Get()));
    }
    core->Shutdown();
  }
  const auto all = Json({"events", "--db", Database(), "--json"})["events"].toArray();
  ASSERT_EQ(3, all.size());
  const auto first = all[0].toObject();
  EXPECT_EQ(1, first["objectId"].toInt());
  EXPECT_EQ(1, first["code"].toInt());
  EXPECT_EQ("2026-12-12 12:00:00.000", first["eventTime"].toString().toStdString());
  EXPECT_FALSE(first["postedTime"].toString().isEmpty());

  // --since lists only events whose id is greater than the given one, so passing the first event's
  // id leaves the other two.
  const auto firstId = std::to_string(first["id"].toInt());
  const auto later =
      Json({"events", "--db", Database(), "--json", "--since", firstId})["events"].toArray();
  ASSERT_EQ(2, later.size());
  EXPECT_EQ(376, later[1].toObject()["code"].toInt());

  const auto text = Run({"events", "--db", Database()});
  // The text form prints one line per event.
  EXPECT_EQ(3, std::count(text.out.begin(), text.out.end(), '\n'));
}

// A host writing the file meanwhile holds its write lock for a moment at a time; the readers show
// what it has committed without waiting for it. Another program that keeps the whole file locked
// makes them give up after a bounded wait, with a line that says so.
TEST_F(CommandLineTest, TreeAndEventsShowWhatIsCommittedAndWaitForNoWriter) {
  Init();
  // BEGIN IMMEDIATE takes the write lock and leaves the transaction open across Use calls. The
  // readers must neither see state 9 or the event, nor wait for the transaction to end.
  const auto writer = host::storage::HostDatabase::Open(Database());
  writer->Use([](host::storage::Connection& connection) {
    connection.Execute("BEGIN IMMEDIATE");
    connection.Execute("UPDATE nodes SET state = 9 WHERE id = 1");
    connection.Execute(
        "INSERT INTO events (object_id, code, event_time, posted_time) VALUES (1, 5, 0, 0)");
  });
  const auto nodes = TreeNodes();
  ASSERT_EQ(2, nodes.size());
  EXPECT_EQ(0, nodes[1].toObject()["state"].toInt()) << "not committed yet";
  EXPECT_TRUE(Json({"events", "--db", Database(), "--json"})["events"].toArray().isEmpty());

  writer->Use([](host::storage::Connection& connection) {
    connection.Execute("COMMIT");
    // Exclusive locking mode together with BEGIN EXCLUSIVE keeps readers out as well. After a
    // bounded wait, tree and events must exit with code 1 and say why.
    connection.Execute("PRAGMA locking_mode = EXCLUSIVE");
    connection.Execute("BEGIN EXCLUSIVE");
    connection.Execute("UPDATE nodes SET state = 10 WHERE id = 1");
  });
  for (const char* command : {"tree", "events"}) {
    const auto locked = Run({command, "--db", Database(), "--json"});
    EXPECT_EQ(1, locked.exitCode) << command;
    EXPECT_NE(locked.err.find("another program keeps it locked"), std::string::npos)
        << command << ": " << locked.err;
  }
  // Commits so the lock is released before the test ends.
  writer->Use([](host::storage::Connection& connection) { connection.Execute("COMMIT"); });
}

TEST_F(CommandLineTest, BadInputGivesOneLineOnStandardErrorAndAFailingExit) {
  Init();
  // garbage.db is plain text. other.db, created below, is a valid database that lacks the host's
  // tables.
  std::ofstream(folder_ / "garbage.db") << "not a database at all, only some text in a file";
  {
    host::storage::Connection other(folder_ / "other.db",
                                    host::storage::Connection::OpenMode::Create);
    other.Execute("CREATE TABLE something (a)");
  }
  // A plain file stands where a folder is needed, so a registration store path beneath it cannot
  // be used.
  std::ofstream(folder_ / "not-a-folder") << "x";
  const std::string garbage = (folder_ / "garbage.db").string();
  const std::string other = (folder_ / "other.db").string();
  const std::string missing = (folder_ / "missing.db").string();
  const struct {
    const char* description;
    std::vector<std::string> arguments;
    std::string message;  // how the line begins, after "velantis-host: "
    // Most cases leave this null and keep the fixture's store.
    const char* registry = nullptr;
  } cases[] = {
      {"missing database", {"tree", "--db", missing}, "database file " + missing},
      {"corrupt database", {"tree", "--db", garbage}, garbage + " is not a Velantis host database"},
      {"another database", {"events", "--db", other}, other + " is not a Velantis host database"},
      {"unknown node",
       {"set-param", "--db", Database(), "--node", "42", "--type", "int", "a", "1"},
       "node 42 does not exist"},
      {"not an int",
       {"set-param", "--db", Database(), "--node", "1", "--type", "int", "a", "1x"},
       "\"1x\" is not an int"},
      {"not a flag",
       {"set-param", "--db", Database(), "--node", "1", "--type", "flag", "a", "2"},
       "\"2\" is not a flag"},
      {"unknown type",
       {"set-param", "--db", Database(), "--node", "1", "--type", "real", "a", "1"},
       "unknown type \"real\""},
      {"no --db", {"tree"}, "--db is required"},
      {"unknown command", {"launch"}, ""},
      {"missing module", {"register", (folder_ / "none.so").string()}, "module "},
      {"module without the entry point",
       {"unregister", NOENTRY_PLUGIN},
       std::string(NOENTRY_PLUGIN) + " does not export DllUnregisterServer"},
      {"registration that fails",
       {"register", NOENTRY_PLUGIN},
       std::string("DllRegisterServer of ") + NOENTRY_PLUGIN + " failed",
       "not-a-folder/registry.ini"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.description);
    if (test.registry)
      ::setenv("VELANTIS_REGISTRY", (folder_ / test.registry).c_str(), 1);
    const auto run = Run(test.arguments);
    ::setenv("VELANTIS_REGISTRY", (folder_ / "registry.ini").c_str(), 1);
    EXPECT_NE(0, run.exitCode);
    EXPECT_EQ("", run.out);
    // Every failure must produce exactly one line on standard error. rfind(..., 0) == 0 checks
    // that the line starts with the prefix and the message. For the unknown command the message is
    // empty, so only the prefix is checked.
    EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n')) << run.err;
    EXPECT_EQ(0u, run.err.rfind("velantis-host: " + test.message, 0)) << run.err;
  }
}

TEST_F(CommandLineTest, RegisteringSaysWhyTheStoreCannotBeUsed) {
  const auto open = folder_ / "open";
  std::filesystem::create_directory(open);
  ::chmod(open.c_str(), 01777);
  const struct {
    const char* description;
    std::optional<std::string> registry;
    std::string message;
  } cases[] = {
      {"a store in a folder everybody may write", (open / "registry.ini").string(),
       "velantis-host: refusing the registration store's folder " + open.string()},
      {"no place for the store", std::nullopt,
       "velantis-host: cannot tell where the registration store is"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    const pyravex::testkit::ScopedEnvironment registry("VELANTIS_REGISTRY", c.registry);
    // With the store variable, XDG_DATA_HOME and HOME all unset, the second case leaves no place
    // the program could use for the store.
    const pyravex::testkit::ScopedEnvironment dataHome("XDG_DATA_HOME", std::nullopt);
    const pyravex::testkit::ScopedEnvironment home("HOME", std::nullopt);
    const auto run = Run({"register", GOOD_PLUGIN});
    EXPECT_NE(0, run.exitCode);
    EXPECT_EQ(0u, run.err.rfind(c.message, 0)) << run.err;
    EXPECT_FALSE(std::filesystem::exists(open / "registry.ini"));
  }
}

// Every subcommand's --help must exit 0 and print "Usage" on standard output. The top-level --help
// must mention set-param.
TEST_F(CommandLineTest, EveryCommandExplainsItself) {
  for (const char* command :
       {"init", "tree", "events", "set-param", "register", "unregister", "log-collector"}) {
    SCOPED_TRACE(command);
    const auto help = Run({command, "--help"});
    EXPECT_EQ(0, help.exitCode);
    EXPECT_NE(std::string::npos, help.out.find("Usage")) << help.out;
  }
  const auto overview = Run({"--help"});
  EXPECT_EQ(0, overview.exitCode);
  EXPECT_NE(std::string::npos, overview.out.find("set-param"));
}

TEST_F(CommandLineTest, RegisterAndUnregisterCallTheModulesEntryPoints) {
  const auto registered = Run({"register", GOOD_PLUGIN});
  ASSERT_EQ(0, registered.exitCode) << registered.err;
  // After registration the class must be findable and listed under its category; after
  // unregistration both must be gone.
  EXPECT_TRUE(com::FindInprocServer(CLSID_TestGreeter));
  EXPECT_EQ(std::vector<CLSID>{CLSID_TestGreeter},
            com::ClassesImplementingCategory(CATID_TestGreeters));

  const auto unregistered = Run({"unregister", GOOD_PLUGIN});
  ASSERT_EQ(0, unregistered.exitCode) << unregistered.err;
  EXPECT_FALSE(com::FindInprocServer(CLSID_TestGreeter));
  EXPECT_TRUE(com::ClassesImplementingCategory(CATID_TestGreeters).empty());
}

TEST_F(CommandLineTest, LogCollectorPrintsTheExactBytesOfEachMessage) {
  const auto socketPath = folder_ / "collector.sock";
  // The collector runs as a child process that writes to collector.out. It is asked for two
  // messages in raw form, and the test expects it to exit with code 0 once both arrive.
  pyravex::testkit::ChildProcess collector(
      VELANTIS_HOST, {"log-collector", "--socket", socketPath.string(), "--raw", "--count", "2"},
      folder_ / "collector.out");
  // The child creates the socket on its own schedule, so the test waits up to 20 seconds for the
  // file to appear before connecting.
  ASSERT_TRUE(
      pyravex::testkit::Eventually([&] { return std::filesystem::exists(socketPath); }, 20s));

  const std::string first = logging::FrameCollectorMessage("<msg text=\"один\"/>");
  const std::string second = logging::FrameCollectorMessage("<msg text=\"two &amp; more\"/>");
  const int client = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(client, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copies at most one byte less than sun_path holds, so the zero from value-initialization stays
  // as the terminator.
  socketPath.string().copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(0, ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address));
  const std::string both = first + second;
  // Both framed messages go out in one write, so the collector must separate them by their
  // framing, not by read boundaries.
  ASSERT_EQ(static_cast<ssize_t>(both.size()), ::write(client, both.data(), both.size()));
  ::close(client);

  EXPECT_EQ(collector.Wait(30s), 0) << collector.Errors();
  // The output must equal the framed bytes exactly, including the multibyte text and the escaped
  // ampersand.
  EXPECT_EQ(both, collector.Output());
}

}  // namespace
