/*
 * Runs a descendant's Execute on a std::thread with its exceptions captured. Run records the
 * thread's id, stores and logs any exception, then marks the thread finished. WaitFor serves
 * main-thread jobs until that flag is set before joining, so a Synchronize from the awaited thread
 * cannot deadlock the main thread.
 */
#include "common/threads/Thread.h"

#include "common/com/MainThread.h"
#include "common/log/ExceptionLogger.h"
#include "common/log/TracedException.h"

namespace threads {

Thread::Thread(bool createSuspended) : createSuspended_(createSuspended) {}

Thread::~Thread() {
  Terminate();
  WaitFor();
}

void Thread::AfterConstruction() {
  if (!createSuspended_)
    Start();
}

void Thread::Start() {
  std::lock_guard guard(threadLock_);
  // The flag and the thread are both set under threadLock_, so concurrent Start calls create one
  // thread.
  if (started_)
    return;
  started_ = true;
  thread_ = std::thread([this] { Run(); });
}

void Thread::WaitFor() {
  // A thread cannot join its own std::thread, so the call is refused.
  if (runningId_.load() == std::this_thread::get_id()) {
    throw logging::TracedException("Thread.WaitFor: a thread cannot wait for itself");
  }
  if (!started_)
    return;
  // Served before the join, and without the lock, so that the thread's Synchronize still runs.
  if (com::IsMainThread())
    com::ServeMainThreadUntil([this] { return finished_.load(); });
  std::lock_guard guard(threadLock_);
  if (thread_.joinable())
    thread_.join();
}

std::exception_ptr Thread::FatalException() const {
  std::lock_guard guard(errorLock_);
  return fatalException_;
}

void Thread::Synchronize(const std::function<void()>& job) {
  if (!com::RunOnMainThread(job)) {
    throw logging::TracedException("Thread.Synchronize: the program has no main-thread dispatcher");
  }
}

void Thread::Run() {
  runningId_ = std::this_thread::get_id();
  try {
    Execute();
  } catch (...) {
    {
      std::lock_guard guard(errorLock_);
      fatalException_ = std::current_exception();
    }
    logging::LogCaughtException();
  }
  finished_ = true;
  runningId_ = std::thread::id();  // the id may be reused by a later thread
}

}  // namespace threads
