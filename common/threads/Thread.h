#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace threads {

// The platform's thread class: a thread object whose body is the descendant's Execute().
//
// Start: a thread created running starts once it is fully constructed, which C++ cannot tell
// from inside a constructor, so descendants are made through Create<T>(), which starts them
// afterwards unless they were created suspended. A thread created suspended starts with Start().
//
// End: Execute() should return soon after Terminate(). An exception that leaves Execute() ends
// the thread; it is recorded (FatalException) and logged, never rethrown. A descendant whose
// Execute() uses the descendant's own members must end the thread in its own destructor
// (Terminate(), then WaitFor()), before those members go; ~Thread does it too, as a last resort.
// A thread never destroys its own object.
class Thread {
 public:
  template <typename Descendant, typename... Args>
  static std::unique_ptr<Descendant> Create(Args&&... args) {
    auto thread = std::make_unique<Descendant>(std::forward<Args>(args)...);
    thread->AfterConstruction();
    return thread;
  }

  virtual ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Starts a thread created suspended; no effect once started. Any thread.
  void Start();

  // Asks Execute() to finish. Any thread.
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }

  // Waits until the thread has ended; returns at once for a thread never started. On the main
  // thread it keeps serving main-thread jobs meanwhile (com::ServeMainThreadUntil), so a
  // Synchronize() of the thread waited for still runs. Throws when called from the thread itself.
  void WaitFor();

  // True once Execute() has returned or failed.
  bool Finished() const { return finished_; }

  // The exception that ended the thread, or null.
  std::exception_ptr FatalException() const;

 protected:
  explicit Thread(bool createSuspended);

  // The thread's body; runs on the thread.
  virtual void Execute() = 0;

  // Runs `job` on the main thread and waits for it; directly when already there. The job's
  // exception is rethrown here. Throws when the program has no main-thread dispatcher.
  static void Synchronize(const std::function<void()>& job);

 private:
  void AfterConstruction();
  void Run();

  const bool createSuspended_;
  std::atomic<bool> terminated_{false};
  std::atomic<bool> started_{false};
  std::atomic<bool> finished_{false};
  std::atomic<std::thread::id> runningId_{};  // set by the thread itself as it starts
  std::mutex threadLock_;                     // guards thread_; held while starting and joining it
  std::thread thread_;
  mutable std::mutex errorLock_;  // guards fatalException_
  std::exception_ptr fatalException_;
};

}  // namespace threads
