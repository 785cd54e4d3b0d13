/*
 * Checks that a TCOMThread subclass runs its work with COM already initialised in the model picked
 * at construction, and that an exception escaping that work ends the thread and is kept as its
 * fatal exception. ProbeComThread forwards ExecuteCOM to a stored callable. The work writes its
 * results into locals captured by reference, and the test reads them only after WaitFor returns.
 */
#include "common/threads/COMThread.h"

#include <gtest/gtest.h>

#include <atomic>

#include "ThreadsTestSupport.h"
#include "common/com/HResult.h"
#include "common/com/Runtime.h"
#include "common/log/TracedException.h"
#include "testing/ScopedEnvironment.h"
#include "testing/TempFolder.h"

namespace threads {
namespace {

// A COM thread whose work the test supplies.
class ProbeComThread : public TCOMThread {
 public:
  ProbeComThread(bool createSuspended, bool multiThreaded, std::function<void()> work)
      : TCOMThread(createSuspended, multiThreaded), work_(std::move(work)) {}
  // Stops and waits before work_ is destroyed with this object, because the running thread calls
  // work_.
  ~ProbeComThread() override {
    Terminate();
    WaitFor();
  }

 protected:
  void ExecuteCOM() override { work_(); }

 private:
  const std::function<void()> work_;
};

struct ModelCase {
  const char* description;
  bool createSuspended;
  bool multiThreaded;
  DWORD sameModel;
  DWORD otherModel;
};

TEST(COMThreadTest, WorkRunsWithCOMInitialisedInTheChosenModel) {
  const ModelCase cases[] = {
      {"command worker: created running, multithreaded", false, true, COINIT_MULTITHREADED,
       COINIT_APARTMENTTHREADED},
      {"apartment worker: created suspended", true, false, COINIT_APARTMENTTHREADED,
       COINIT_MULTITHREADED},
  };
  for (const ModelCase& c : cases) {
    SCOPED_TRACE(c.description);
    // Both start as E_FAIL, so work that never ran fails both checks instead of matching S_FALSE.
    HRESULT sameModel = E_FAIL;
    HRESULT otherModel = E_FAIL;
    auto thread = Thread::Create<ProbeComThread>(c.createSuspended, c.multiThreaded, [&] {
      // Asking again for the model in force answers S_FALSE; asking for the other one fails.
      sameModel = CoInitializeEx(nullptr, c.sameModel);
      if (SUCCEEDED(sameModel))
        CoUninitialize();
      otherModel = CoInitializeEx(nullptr, c.otherModel);
      if (SUCCEEDED(otherModel))
        CoUninitialize();
    });
    EXPECT_EQ(thread->MultiThreaded, c.multiThreaded);
    // A thread created suspended runs nothing until Start, so without this the work would never
    // run.
    if (c.createSuspended)
      thread->Start();
    thread->WaitFor();
    EXPECT_EQ(sameModel, S_FALSE);
    EXPECT_EQ(otherModel, RPC_E_CHANGED_MODE);
    EXPECT_EQ(thread->FatalException(), nullptr);
  }
}

TEST(COMThreadTest, FailingWorkEndsTheThreadWithItsError) {
  pyravex::testkit::TempFolder folder;
  // Points the log folder at a temporary one, since the failing thread writes the exception that
  // ends it to the log.
  pyravex::testkit::ScopedEnvironment logDir("VELANTIS_LOG_DIR", folder.Path().string());
  auto thread = Thread::Create<ProbeComThread>(
      false, true, [] { throw logging::TracedException("command worker failed"); });
  thread->WaitFor();
  ASSERT_NE(thread->FatalException(), nullptr);
  // Rethrowing the stored exception shows it keeps its own type.
  EXPECT_THROW(std::rethrow_exception(thread->FatalException()), logging::TracedException);
}

}  // namespace
}  // namespace threads
