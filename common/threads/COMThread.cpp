/*
 * Runs a descendant's ExecuteCOM with COM initialised on its thread, through a guard object whose
 * destructor uninitialises COM even when ExecuteCOM throws.
 */
#include "common/threads/COMThread.h"

#include "common/com/HResult.h"
#include "common/com/Runtime.h"
#include "common/log/TracedException.h"

namespace threads {
namespace {

// Balances one successful CoInitializeEx of the current thread.
class ComInitialization {
 public:
  explicit ComInitialization(bool multiThreaded) {
    const HRESULT result =
        CoInitializeEx(nullptr, multiThreaded ? COINIT_MULTITHREADED : COINIT_APARTMENTTHREADED);
    // Throwing from the constructor means no destructor runs, so CoUninitialize is never called
    // for a failed initialisation.
    if (FAILED(result)) {
      throw logging::TracedException("CoInitializeEx failed: " + com::HResultText(result));
    }
  }
  ~ComInitialization() { CoUninitialize(); }
  ComInitialization(const ComInitialization&) = delete;
  ComInitialization& operator=(const ComInitialization&) = delete;
};

}  // namespace

TCOMThread::TCOMThread(bool createSuspended, bool multiThreaded)
    : Thread(createSuspended), MultiThreaded(multiThreaded) {}

void TCOMThread::Execute() {
  const ComInitialization com(MultiThreaded);
  ExecuteCOM();
}

}  // namespace threads
