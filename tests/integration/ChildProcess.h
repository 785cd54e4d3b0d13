#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A program started by a test, its standard output and error going to files in the test's folder.
// Every wait is bounded; the destructor kills a program still running, so that no test leaves one
// behind.
class ChildProcess {
 public:
  ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               const std::filesystem::path& outputFile);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  void Signal(int signal) const;
  bool IsRunning();
  // The exit code once the program has ended, within `limit`; nullopt when it is still running
  // then or ended through a signal.
  std::optional<int> Wait(std::chrono::milliseconds limit);
  // Sends `signal` and waits.
  std::optional<int> Stop(int signal, std::chrono::milliseconds limit);

  // What the program wrote so far.
  std::string Output() const;
  std::string Errors() const;

 private:
  bool Reap(bool block);

  std::filesystem::path outputFile_;
  std::filesystem::path errorFile_;
  pid_t pid_ = -1;
  bool ended_ = false;
  std::optional<int> exitCode_;
};

// A TCP port on 127.0.0.1 that nobody listens on at this moment.
int FreePort();

// Polls `condition` every 50 ms until it holds or `limit` has passed.
template <class Condition>
bool WaitUntil(Condition&& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (condition())
      return true;
    if (std::chrono::steady_clock::now() >= deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::string ReadFile(const std::filesystem::path& file);
