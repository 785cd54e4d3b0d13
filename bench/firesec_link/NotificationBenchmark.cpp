// Pushed one-state "States" notifications through the module's notification server, processed on
// the driver instance hosted by the real host core, against two bare servers that answer 200 to
// the same posts, in the same run: a cpp-httplib server with the notification server's connection
// settings, and the notification server itself (Boost.Beast) with a handler that only answers.
// Against the second, the difference is the processing itself: parsing, look-up, state mapping and
// the host's writes (the device and its zone); against the first, that and the HTTP stack. The
// figures that count are the ratios printed at the end; absolute times on shared machines are
// noisy.
//
//   throughput: 4 concurrent keep-alive clients; goal: the driver at least 0.8 of the bare server
//   latency:    median time from sending a notification to the host state being written, against
//               the median bare HTTP round trip; goal: at most 2 times

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "driver/link/NotificationServer.h"
#include "driver/protocol/HostStates.h"
#include "testing/FreePort.h"
#include "testing/HostedDriver.h"
#include "testing/SiteLayout.h"

namespace {

using namespace pyravex;
using namespace pyravex::testkit;
using Stopwatch = std::chrono::steady_clock;

constexpr int kDevices = 100;
constexpr int kZones = 10;
constexpr int kClients = 4;

// One device state, appearing: alternately a fire and the guard state, so that every post changes
// what the host holds.
std::string OneState(int device, bool fire) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><States><state deviceUID=\"" +
         NumberedDeviceUid(device) + "\" stateCode=\"" + (fire ? "Fire" : "OnGuard") +
         "\" add=\"1\"/></States>";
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

void PostOneStates(benchmark::State& state, int port) {
  const auto client = PushClient(port);
  int round = 0;
  for (auto _ : state) {
    // Each client has its own devices; each post changes its device's state.
    const int device = state.thread_index() * (kDevices / kClients) + round % (kDevices / kClients);
    const bool fire = (round / (kDevices / kClients)) % 2 == 0;
    const httplib::Result result = client->Post("/", OneState(device, fire), "text/xml");
    if (!result || result->status != 200) {
      state.SkipWithError("a notification was not taken");
      break;
    }
    ++round;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_BareServerThroughput(benchmark::State& state) {
  PostOneStates(state, bare->Port());
}
BENCHMARK(BM_BareServerThroughput)->Threads(kClients)->UseRealTime()->MinTime(3.0);

void BM_BareBeastThroughput(benchmark::State& state) {
  PostOneStates(state, bareBeast->Port());
}
BENCHMARK(BM_BareBeastThroughput)->Threads(kClients)->UseRealTime()->MinTime(3.0);

void BM_NotificationServerThroughput(benchmark::State& state) {
  PostOneStates(state, hosted->Port());
}
BENCHMARK(BM_NotificationServerThroughput)->Threads(kClients)->UseRealTime()->MinTime(3.0);

// ---- Latency ----

void ReportMedian(benchmark::State& state, std::vector<double>& microseconds) {
  if (microseconds.empty())
    return;
  std::nth_element(microseconds.begin(), microseconds.begin() + microseconds.size() / 2,
                   microseconds.end());
  state.counters["median_us"] = microseconds[microseconds.size() / 2];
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
  ReportMedian(state, microseconds);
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
  ReportMedian(state, microseconds);
}
BENCHMARK(BM_NotificationToHostState)->UseRealTime()->MinTime(3.0);

// Passes every result on to the console and keeps what the ratios need: items per second of the
// throughput runs, the median latency of the latency runs. With --benchmark_repetitions the
// median over the repetitions is kept.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred)
        continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median)
        continue;
      const std::string name = run.run_name.function_name;
      if (!median && medians_.contains(name))
        continue;
      if (median)
        medians_.insert(name);
      for (const char* counter : {"items_per_second", "median_us"}) {
        if (const auto found = run.counters.find(counter); found != run.counters.end())
          values_[name] = found->second;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios() const {
    Print("throughput, notification server / bare server", "BM_NotificationServerThroughput",
          "BM_BareServerThroughput", "at least 0.8");
    Print("median latency, notification to host state / bare round trip",
          "BM_NotificationToHostState", "BM_BareRoundTrip", "at most 2");
    Print("throughput, notification server / bare Beast server", "BM_NotificationServerThroughput",
          "BM_BareBeastThroughput", "at least 0.8");
    Print("median latency, notification to host state / bare Beast round trip",
          "BM_NotificationToHostState", "BM_BareBeastRoundTrip", "at most 2");
  }

 private:
  void Print(const char* what, const char* measured, const char* baseline, const char* goal) const {
    const auto a = values_.find(measured);
    const auto b = values_.find(baseline);
    if (a == values_.end() || b == values_.end() || b->second <= 0)
      return;
    std::printf("%s: %.2f (goal: %s)\n", what, a->second / b->second, goal);
  }

  std::map<std::string, double> values_;
  std::set<std::string> medians_;
};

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
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
