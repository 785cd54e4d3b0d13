#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/ChildProcess.h"

// velantis-host run to its end as a process, its output kept in files of the test's folder.
struct ProgramRun {
  int exitCode = -1;  // -1: killed after the time limit, or ended by a signal
  std::string out;
  std::string err;

  static ProgramRun Run(const std::filesystem::path& folder,
                        const std::vector<std::string>& arguments,
                        std::chrono::seconds limit = std::chrono::seconds(60)) {
    static int runs = 0;
    pyravex::testkit::ChildProcess program(VELANTIS_HOST, arguments,
                                           folder / ("out-" + std::to_string(runs++)));
    ProgramRun result;
    result.exitCode = program.Wait(limit).value_or(-1);
    result.out = program.Output();
    result.err = program.Errors();
    return result;
  }
};
