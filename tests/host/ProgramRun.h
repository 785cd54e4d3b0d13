#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Runs velantis-host as a process with its output in files, bounded in time.
class ProgramRun {
 public:
  struct Result {
    int exitCode = -1;  // -1: killed after the time limit
    std::string out;
    std::string err;
  };

  // Starts the program; `folder` receives its output files.
  ProgramRun(const std::filesystem::path& folder, const std::vector<std::string>& arguments)
      : outFile_(folder / ("out-" + std::to_string(counter_++))),
        errFile_(outFile_.string() + ".err") {
    std::vector<std::string> command{VELANTIS_HOST};
    command.insert(command.end(), arguments.begin(), arguments.end());
    pid_ = ::fork();
    if (pid_ == 0) {
      const int out = ::open(outFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = ::open(errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(out, STDOUT_FILENO);
      ::dup2(err, STDERR_FILENO);
      std::vector<char*> argv;
      for (auto& argument : command)
        argv.push_back(argument.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
  }

  // Waits for the end (killing the program after `limit`) and reads its output.
  Result Finish(std::chrono::seconds limit = std::chrono::seconds(60)) {
    Result result;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        status = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (status != -1 && WIFEXITED(status))
      result.exitCode = WEXITSTATUS(status);
    result.out = Read(outFile_);
    result.err = Read(errFile_);
    return result;
  }

  static Result Run(const std::filesystem::path& folder,
                    const std::vector<std::string>& arguments) {
    return ProgramRun(folder, arguments).Finish();
  }

 private:
  static std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static inline int counter_ = 0;
  std::filesystem::path outFile_;
  std::filesystem::path errFile_;
  pid_t pid_ = -1;
};
