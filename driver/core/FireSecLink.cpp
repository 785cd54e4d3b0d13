/*
 * Keeps the module's installed link in one atomic pointer, so any thread can read or replace it.
 */
#include "driver/core/FireSecLink.h"

#include <atomic>

namespace pyravex {
namespace {

std::atomic<FireSecLink*> installedLink{nullptr};

}  // namespace

FireSecLink* InstalledFireSecLink() {
  return installedLink.load();
}

void InstallFireSecLink(FireSecLink* link) {
  installedLink.store(link);
}

}  // namespace pyravex
