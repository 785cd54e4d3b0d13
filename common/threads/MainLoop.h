#pragma once

#include <functional>
#include <memory>

// The main loop of a program without a UI (the host's command line, tests).
namespace threads {

// A queue of jobs that other threads hand to the main thread, which runs them one by one in
// arrival order. Installed, it is the process's main-thread dispatcher (com::RunOnMainThread)
// and this module's main-thread waiter (com::ServeMainThreadUntil), so Thread::Synchronize works
// and the main thread keeps serving while it waits for a thread.
//
// Threads: construct, Run, ServeUntil and destroy it on the main thread; Quit and the dispatcher
// are for any thread.
class MainLoop {
 public:
  // Marks the calling thread as the process's main thread.
  MainLoop();
  // Uninstalls it; jobs still queued fail in their callers instead of waiting forever.
  ~MainLoop();
  MainLoop(const MainLoop&) = delete;
  MainLoop& operator=(const MainLoop&) = delete;

  // Makes this loop the main-thread dispatcher and waiter (replacing any other).
  void Install();

  // Runs jobs as they come until Quit() is called.
  void Run();

  // Ends Run() once the job in progress is done. Any thread.
  void Quit();

  // Runs jobs as they come until `finished` returns true; `finished` is checked after each job
  // and at least every 10 ms.
  void ServeUntil(const std::function<bool()>& finished);

  // True while a job is queued and not yet started. Any thread.
  bool HasPendingJobs() const;

 private:
  class JobQueue;

  // Shared with the installed dispatcher, which another thread may still hold after the loop is
  // gone; it then refuses the job instead of touching a destroyed loop.
  std::shared_ptr<JobQueue> queue_;
  bool installed_ = false;
};

}  // namespace threads
