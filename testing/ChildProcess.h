#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pyravex::testkit {

// A program started by a test, its standard output going to `outputFile` and its standard error
// to the same name with ".err" added. The program dies with the test and does not inherit the
// test's blocked signals. Every wait is bounded; the destructor kills a program still running, so
// that no test leaves one behind.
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

}  // namespace pyravex::testkit
