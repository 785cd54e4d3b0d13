#pragma once

#include <CLI/CLI.hpp>

#include <stdexcept>
#include <string>

// The commands of velantis-host. Each lives in its own file and adds itself to the program's
// command line here; a new command is one more file and one more line in main.
namespace host::cli {

// Bad input or a failed step: main prints the text as one line on standard error and exits with
// `status` (1 unless the command documents another).
class CommandError : public std::runtime_error {
 public:
  explicit CommandError(const std::string& text, int status = 1)
      : std::runtime_error(text), status_(status) {}

  int Status() const { return status_; }

 private:
  int status_;
};

void AddInitCommand(CLI::App& app);
void AddTreeCommand(CLI::App& app);
void AddEventsCommand(CLI::App& app);
void AddSetParamCommand(CLI::App& app);
void AddRegisterCommand(CLI::App& app);
void AddUnregisterCommand(CLI::App& app);
void AddLogCollectorCommand(CLI::App& app);
void AddRunCommand(CLI::App& app);
void AddCommandCommand(CLI::App& app);
void AddImportCommand(CLI::App& app);
void AddConfigureCommand(CLI::App& app);
void AddSetStationCommand(CLI::App& app);

}  // namespace host::cli
