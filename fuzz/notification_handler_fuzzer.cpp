// Feeds arbitrary bytes as the body of a notification through the notification server's request
// handler, on the real driver instance hosted by the real host core (the standard test site, its
// state definitions in place): parsing, look-ups, state mapping, the state event rule, event
// composition and the host writes all run on what the fuzzer makes up. Whatever the body, the
// handler answers 200, 413 or 500 and never throws.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "testing/FreePort.h"
#include "testing/HostedDriver.h"
#include "testing/SiteLayout.h"

namespace {

using namespace pyravex;
using namespace pyravex::testkit;

// The hosted driver, made once for the whole run in a folder in memory (every posted event is
// synced to the host's journal). The worker is not started: commands stay queued and are dropped
// after each input.
class Harness {
 public:
  Harness() {
    const std::filesystem::path base =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (base / "pyravex-notification-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
      __builtin_trap();
    const std::filesystem::path folder = pattern;
    ::setenv("VELANTIS_LOG_DIR", folder.c_str(), 1);
    const SiteDatabase site =
        CreateSiteDatabase(folder / "host.db", StandardSite(FreePort(), FreePort()));
    driver_ = std::make_unique<HostedDriver>(site, folder);
    driver_->RefreshRegistry();
    driver_->Instance().HandleReply(kSiteDeviceRegistry, "DeviceRegistry", false, site.DriverId);
  }

  void Feed(std::string_view body) {
    const int status = driver_->Link().HandleNotificationRequest({"POST", "/", body});
    if (status != 200 && status != 500 && status != 413)
      __builtin_trap();
    driver_->Instance().CommandQueue().Clear();
  }

 private:
  std::unique_ptr<HostedDriver> driver_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Lives for the whole run, like the driver in a host.
  static Harness* const harness = new Harness;
  harness->Feed(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
