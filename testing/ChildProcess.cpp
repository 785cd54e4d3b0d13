/*
 * Starts a program in a forked child with its standard output and error sent to files, and tracks
 * that child through waitpid. Reap is the one place that collects the child's status. Once it has,
 * ended_ stays true, and Signal, IsRunning, Wait and the destructor no longer touch the pid. Wait
 * polls Reap until its limit. The destructor kills a child still running and then blocks until it
 * has been collected.
 */
#include "testing/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "testing/Eventually.h"
#include "testing/Files.h"

namespace pyravex::testkit {

ChildProcess::ChildProcess(const std::filesystem::path& program,
                           const std::vector<std::string>& arguments,
                           const std::filesystem::path& outputFile)
    : outputFile_(outputFile), errorFile_(outputFile.string() + ".err") {
  // The program path becomes argv[0], so execv both finds the program by that path and passes it
  // as the first argument.
  std::vector<std::string> command{program.string()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  pid_ = ::fork();
  if (pid_ < 0)
    throw std::runtime_error("fork failed");
  // Only the child sees pid_ equal to 0, so everything up to execv runs in the new process.
  if (pid_ == 0) {
    // Both files are truncated, so each start begins with empty output. The error file is the
    // output path with ".err" appended: "out.txt" gives "out.txt.err".
    const int out = ::open(outputFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errorFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    // Dies with the test, should the test die first.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The test's own blocked signals must not be inherited.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // argv points into command's strings, which stay alive until execv replaces the process image.
    std::vector<char*> argv;
    for (auto& argument : command)
      argv.push_back(argument.data());
    // The trailing nullptr ends the list as execv requires. If execv returns, the child leaves
    // through _exit with code 127, which skips the parent's atexit handlers and static
    // destructors.
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
}

ChildProcess::~ChildProcess() {
  // Reap(false) is true when the child was already collected. Otherwise it is killed, and
  // Reap(true) blocks until the kill has taken effect, so no zombie is left.
  if (!Reap(false)) {
    ::kill(pid_, SIGKILL);
    Reap(true);
  }
}

void ChildProcess::Signal(int signal) const {
  if (!ended_)
    ::kill(pid_, signal);
}

bool ChildProcess::Reap(bool block) {
  if (ended_)
    return true;
  int status = 0;
  // With WNOHANG, waitpid returns 0 at once while the child runs; without it, the call returns
  // only once the child has ended.
  const pid_t done = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
  // Any other result, 0 for still running or -1 for an error, leaves ended_ false, so a later call
  // tries again.
  if (done != pid_)
    return false;
  ended_ = true;
  // A child ended by a signal has no exit status, so exitCode_ stays nullopt.
  if (WIFEXITED(status))
    exitCode_ = WEXITSTATUS(status);
  return true;
}

bool ChildProcess::IsRunning() {
  return !Reap(false);
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds limit) {
  Eventually([this] { return Reap(false); }, limit);
  // Eventually's result is not needed, since ended_ already tells whether the child was reaped
  // within the limit.
  return ended_ ? exitCode_ : std::nullopt;
}

std::optional<int> ChildProcess::Stop(int signal, std::chrono::milliseconds limit) {
  Signal(signal);
  return Wait(limit);
}

std::string ChildProcess::Output() const {
  return ReadFile(outputFile_);
}

std::string ChildProcess::Errors() const {
  return ReadFile(errorFile_);
}

}  // namespace pyravex::testkit
