// Pushed "States" notifications through the module's notification server, processed on the driver
// instance hosted by the real host core, against two bare servers that answer 200 to the same
// posts, in the same run: the notification server itself (Boost.Beast) with a handler that only
// answers, and a cpp-httplib server with the notification server's connection settings. Against
// the first, the difference is the processing itself: parsing, look-up, state mapping and the
// host's writes (the devices and their zones); against the second, that and the choice of HTTP
// library, shown for comparison only. The figures that count are the ratios printed at the end;
// absolute times on shared machines are noisy.
//
//   throughput: 4 concurrent keep-alive clients, with one state and with 100 states per
//               notification; goal: the driver at least 0.8 of the bare Beast server
//   latency:    time from sending a one-state notification to the host state being written,
//               against the bare Beast round trip; goals: the median at most 2 times the bare
//               median, the 99th percentile at most 3 times the bare 99th percentile

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "bench/support/FigureReporter.h"
#include "bench/support/GoalLine.h"
#include "driver/link/NotificationServer.h"
#include "driver/protocol/HostStates.h"
#include "host/storage/Sqlite.h"
#include "testing/FreePort.h"
#include "testing/HostedDriver.h"
#include "testing/SiteLayout.h"

namespace {

using namespace pyravex;
using namespace pyravex::testkit;
using Stopwatch = std::chrono::steady_clock;

// Each client has devices of its own, as many as the larger notification names, so that every
// post of every client changes what the host holds; the zones have 10 devices each.
constexpr int kClients = 4;
constexpr int kSnapshotStates = 100;
constexpr int kDevicesPerClient = kSnapshotStates;
constexpr int kDevices = kClients * kDevicesPerClient;
constexpr int kZones = kDevices / 10;

// The states of `count` devices from `first` on, appearing: all a fire or all the guard state.
std::string StatesNotification(int first, int count, bool fire) {
  std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><States>";
  for (int device = first; device < first + count; ++device) {
    body += "<state deviceUID=\"" + NumberedDeviceUid(device) + "\" stateCode=\"" +
            (fire ? "Fire" : "OnGuard") + "\" add=\"1\"/>";
  }
  return body + "</States>";
}

std::string OneState(int device, bool fire) {
  return StatesNotification(device, 1, fire);
}

// The host must hold the site in a real database file in WAL mode, as a site's host does
// (CreateSiteDatabase creates it so, and the host keeps it so): the figures are of that file.
void RequireWalMode(const std::filesystem::path& database) {
  host::storage::Connection connection(database, host::storage::Connection::OpenMode::Existing);
  host::storage::Statement mode = connection.Prepare("PRAGMA journal_mode");
  if (!mode.Step() || mode.Text(0) != "wal") {
    std::fprintf(stderr, "the host database %s is not in WAL mode\n", database.c_str());
    std::abort();
  }
}

// The bare server: the notification server's connection settings (address reuse, body bound,
// keep-alive, no Nagle delay), a handler that reads the body and answers 200.
class BareServer {
 public:
  BareServer() {
    server_.set_socket_options([](socket_t sock) {
      const int yes = 1;
      ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server_.set_payload_max_length(NotificationServer::kMaxBodyBytes);
    server_.set_keep_alive_timeout(NotificationServer::kKeepAliveTimeout.count());
    server_.set_keep_alive_max_count(NotificationServer::kKeepAliveMaxRequests);
    server_.set_tcp_nodelay(true);
    server_.Post(".*", [](const httplib::Request&, httplib::Response& response,
                          const httplib::ContentReader& content) {
      std::string body;
      content([&](const char* data, std::size_t length) {
        body.append(data, length);
        return true;
      });
      benchmark::DoNotOptimize(body.data());
      response.status = 200;
    });
    port_ = server_.bind_to_any_port("0.0.0.0");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~BareServer() {
    server_.stop();
    thread_.join();
  }
  int Port() const { return port_; }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

// The notification server's own HTTP stack with nothing behind it.
class BareBeastServer {
 public:
  BareBeastServer()
      : server_(
            [](const NotificationRequest& request) {
              benchmark::DoNotOptimize(request.Body.data());
              return 200;
            },
            std::chrono::seconds(3)),
        port_(FreePort()) {
    if (!server_.Listen(port_))
      std::abort();
  }
  int Port() const { return port_; }

 private:
  NotificationServer server_;
  int port_;
};

// The driver as a host runs it, with a recorder of when each device's state was written.
class HostedLink {
 public:
  HostedLink() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "pyravex-link-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
      std::abort();
    folder_ = pattern;
    ::setenv("VELANTIS_LOG_DIR", folder_.c_str(), 1);
    SiteLayout layout;
    layout.PortServer = port_ = FreePort();
    layout.PortClient = FreePort();
    for (int device = 0; device < kDevices; ++device)
      layout.Devices.push_back({NumberedDeviceUid(device), kDetectorType, std::to_string(device)});
    for (int zone = 0; zone < kZones; ++zone) {
      ZoneLayout members{zone + 1, {}};
      for (int device = zone; device < kDevices; device += kZones)
        members.Members.push_back(device);
      layout.Zones.push_back(members);
    }
    site_ = CreateSiteDatabase(folder_ / "host.db", layout);
    driver_ = std::make_unique<HostedDriver>(site_, folder_);
    driver_->RefreshRegistry();
    driver_->Instance().HandleReply(kSiteDeviceRegistry, "DeviceRegistry", false, site_.DriverId);
    RequireWalMode(site_.File);
    subscription_ = driver_->Core().Subscribe([this](const host::core::HostChange& change) {
      if (const auto* written = std::get_if<host::core::StateChanged>(&change)) {
        {
          std::lock_guard lock(mutex_);
          written_[written->nodeId] = {written->state, Stopwatch::now()};
        }
        changed_.notify_all();
      }
    });
  }
  ~HostedLink() {
    subscription_.Unsubscribe();
    driver_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  int Port() const { return port_; }
  LONG DeviceId(int device) const { return site_.DeviceIds.at(device); }
  LONG State(int device) { return driver_->State(DeviceId(device)); }

  // When the node got `state` written, not before `since`; waits for it at most a second.
  std::optional<Stopwatch::time_point> WhenWritten(LONG nodeId, LONG state,
                                                   Stopwatch::time_point since) {
    std::unique_lock lock(mutex_);
    std::optional<Stopwatch::time_point> when;
    changed_.wait_for(lock, std::chrono::seconds(1), [&] {
      const auto found = written_.find(nodeId);
      if (found == written_.end() || found->second.first != state || found->second.second < since)
        return false;
      when = found->second.second;
      return true;
    });
    return when;
  }

 private:
  std::filesystem::path folder_;
  int port_ = 0;
  SiteDatabase site_;
  std::unique_ptr<HostedDriver> driver_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<LONG, std::pair<LONG, Stopwatch::time_point>> written_;  // guarded by mutex_
  host::core::ChangeFeed::Subscription subscription_;
};

BareServer* bare = nullptr;
BareBeastServer* bareBeast = nullptr;
HostedLink* hosted = nullptr;

// A keep-alive client that sends each request at once, as a push client should: a request goes
// out in two writes (head, then body), and with Nagle's algorithm the body would wait for the
// server's delayed acknowledgement of the head.
std::unique_ptr<httplib::Client> PushClient(int port) {
  auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
  client->set_keep_alive(true);
  client->set_tcp_nodelay(true);
  return client;
}

// ---- Throughput ----

// Posts notifications of `statesPerPost` states of the client's own devices as fast as they are
// answered: group after group of its devices, all to fire, then all back to the guard state.
// Items are notifications.
void PostNotifications(benchmark::State& state, int port, int statesPerPost) {
  const int first = state.thread_index() * kDevicesPerClient;
  const int groups = kDevicesPerClient / statesPerPost;
  std::vector<std::string> toFire;
  std::vector<std::string> toGuard;
  for (int group = 0; group < groups; ++group) {
    toFire.push_back(StatesNotification(first + group * statesPerPost, statesPerPost, true));
    toGuard.push_back(StatesNotification(first + group * statesPerPost, statesPerPost, false));
  }
  const auto client = PushClient(port);
  // Untimed: the client's devices start on guard whatever an earlier run left, so that the first
  // fire changes them too.
  const httplib::Result reset =
      client->Post("/", StatesNotification(first, kDevicesPerClient, false), "text/xml");
  if (!reset || reset->status != 200) {
    state.SkipWithError("a notification was not taken");
    return;
  }
  int round = 0;
  for (auto _ : state) {
    const auto& bodies = (round / groups) % 2 == 0 ? toFire : toGuard;
    const httplib::Result result = client->Post("/", bodies[round % groups], "text/xml");
    if (!result || result->status != 200) {
      state.SkipWithError("a notification was not taken");
      break;
    }
    ++round;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_BareServerThroughput(benchmark::State& state) {
  PostNotifications(state, bare->Port(), 1);
}
BENCHMARK(BM_BareServerThroughput)->Threads(kClients)->UseRealTime()->MinTime(3.0);

void BM_BareBeastThroughput(benchmark::State& state) {
  PostNotifications(state, bareBeast->Port(), 1);
}
BENCHMARK(BM_BareBeastThroughput)->Threads(kClients)->UseRealTime()->MinTime(3.0);

void BM_NotificationServerThroughput(benchmark::State& state) {
  PostNotifications(state, hosted->Port(), 1);
}
BENCHMARK(BM_NotificationServerThroughput)->Threads(kClients)->UseRealTime()->MinTime(3.0);

void BM_BareServerSnapshotThroughput(benchmark::State& state) {
  PostNotifications(state, bare->Port(), kSnapshotStates);
}
BENCHMARK(BM_BareServerSnapshotThroughput)->Threads(kClients)->UseRealTime()->MinTime(3.0);

void BM_BareBeastSnapshotThroughput(benchmark::State& state) {
  PostNotifications(state, bareBeast->Port(), kSnapshotStates);
}
BENCHMARK(BM_BareBeastSnapshotThroughput)->Threads(kClients)->UseRealTime()->MinTime(3.0);

void BM_NotificationServerSnapshotThroughput(benchmark::State& state) {
  PostNotifications(state, hosted->Port(), kSnapshotStates);
}
BENCHMARK(BM_NotificationServerSnapshotThroughput)->Threads(kClients)->UseRealTime()->MinTime(3.0);

// ---- Latency ----

// The measurement that `share` of all lie at or below (nearest rank).
double Percentile(std::vector<double>& values, double share) {
  const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
  const auto at = values.begin() + static_cast<std::ptrdiff_t>(std::max<std::size_t>(rank, 1) - 1);
  std::nth_element(values.begin(), at, values.end());
  return *at;
}

// The median and the 99th percentile: the tail is what a user feels, the mean hides it.
void ReportLatency(benchmark::State& state, std::vector<double>& microseconds) {
  if (microseconds.empty())
    return;
  state.counters["median_us"] = Percentile(microseconds, 0.5);
  state.counters["p99_us"] = Percentile(microseconds, 0.99);
}

void BareRoundTrip(benchmark::State& state, int port) {
  const auto client = PushClient(port);
  std::vector<double> microseconds;
  int round = 0;
  for (auto _ : state) {
    const auto sent = Stopwatch::now();
    const httplib::Result result = client->Post("/", OneState(0, ++round % 2 == 0), "text/xml");
    if (!result || result->status != 200) {
      state.SkipWithError("a post was not answered");
      break;
    }
    microseconds.push_back(
        std::chrono::duration<double, std::micro>(Stopwatch::now() - sent).count());
  }
  ReportLatency(state, microseconds);
}

void BM_BareRoundTrip(benchmark::State& state) {
  BareRoundTrip(state, bare->Port());
}
BENCHMARK(BM_BareRoundTrip)->UseRealTime()->MinTime(3.0);

void BM_BareBeastRoundTrip(benchmark::State& state) {
  BareRoundTrip(state, bareBeast->Port());
}
BENCHMARK(BM_BareBeastRoundTrip)->UseRealTime()->MinTime(3.0);

void BM_NotificationToHostState(benchmark::State& state) {
  const auto client = PushClient(hosted->Port());
  std::vector<double> microseconds;
  int round = 0;
  for (auto _ : state) {
    // Each post changes its device's state (the host publishes changes only).
    const int device = round % kDevices;
    const bool fire = hosted->State(device) != host_state::kAlarm;
    ++round;
    const auto sent = Stopwatch::now();
    const httplib::Result result = client->Post("/", OneState(device, fire), "text/xml");
    const std::optional<Stopwatch::time_point> written = hosted->WhenWritten(
        hosted->DeviceId(device), fire ? host_state::kAlarm : host_state::kGuarded, sent);
    if (!result || result->status != 200 || !written) {
      state.SkipWithError("the state did not reach the host");
      break;
    }
    microseconds.push_back(std::chrono::duration<double, std::micro>(*written - sent).count());
  }
  ReportLatency(state, microseconds);
}
BENCHMARK(BM_NotificationToHostState)->UseRealTime()->MinTime(3.0);

// The ratios against the bare Beast server are judged: it is the notification server's own HTTP
// stack. Those against cpp-httplib only show what the choice of library changes.
void PrintGoalLines(const bench::FigureReporter& figures) {
  struct Baseline {
    std::string name;
    const char* throughput;
    const char* snapshotThroughput;
    const char* roundTrip;
    bool judged;
  };
  for (const Baseline& baseline :
       {Baseline{"bare Beast", "BM_BareBeastThroughput", "BM_BareBeastSnapshotThroughput",
                 "BM_BareBeastRoundTrip", true},
        Baseline{"bare cpp-httplib", "BM_BareServerThroughput", "BM_BareServerSnapshotThroughput",
                 "BM_BareRoundTrip", false}}) {
    const auto ratio = [&](const char* measured, const char* base, const char* counter) {
      return bench::Ratio(figures.Counter(measured, counter), figures.Counter(base, counter));
    };
    const auto goal = [&](bench::Goal wanted) {
      return baseline.judged ? std::optional(wanted) : std::nullopt;
    };
    bench::PrintGoalLine(
        "throughput, notification server / " + baseline.name + " server",
        ratio("BM_NotificationServerThroughput", baseline.throughput, "items_per_second"),
        goal(bench::AtLeast(0.8)));
    bench::PrintGoalLine("throughput, 100-state notifications / " + baseline.name + " server",
                         ratio("BM_NotificationServerSnapshotThroughput",
                               baseline.snapshotThroughput, "items_per_second"),
                         goal(bench::AtLeast(0.8)));
    bench::PrintGoalLine(
        "median latency, notification to host state / " + baseline.name + " round trip",
        ratio("BM_NotificationToHostState", baseline.roundTrip, "median_us"),
        goal(bench::AtMost(2)));
    bench::PrintGoalLine(
        "p99 latency, notification to host state / " + baseline.name + " round trip",
        ratio("BM_NotificationToHostState", baseline.roundTrip, "p99_us"), goal(bench::AtMost(3)));
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  BareServer bareServer;
  BareBeastServer bareBeastServer;
  HostedLink hostedLink;
  bare = &bareServer;
  bareBeast = &bareBeastServer;
  hosted = &hostedLink;
  bench::FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintGoalLines(reporter);
  benchmark::Shutdown();
  return 0;
}
