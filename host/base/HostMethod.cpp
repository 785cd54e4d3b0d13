/*
 * Stores each thread's last host error text in its own thread_local string, never shared between
 * threads.
 */
#include "host/base/HostMethod.h"

#include <utility>

namespace host {

namespace {
thread_local std::string lastHostError;
}

std::string LastHostError() {
  return lastHostError;
}

void SetLastHostError(std::string why) {
  lastHostError = std::move(why);
}

}  // namespace host
