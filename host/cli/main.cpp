/*
 * Builds the command-line program: it registers every subcommand, requires exactly one, parses and
 * runs it, and turns each kind of failure into a one-line message on standard error and an exit
 * status.
 */
#include <iostream>
#include <string>

#include "common/host/HostCall.h"
#include "host/base/HostMethod.h"
#include "host/cli/Commands.h"

namespace {

// Errors are one line, whatever the text they carry.
void PrintError(std::string text) {
  // Carriage returns and newlines become spaces, so multi-line error text still prints as a single
  // line.
  for (char& c : text) {
    if (c == '\n' || c == '\r')
      c = ' ';
  }
  std::cerr << "velantis-host: " << text << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "velantis-host: the Velantis platform stand-in. Keeps the device tree in a SQLite file, "
      "offers the host services the plug-ins call, and runs them.",
      "velantis-host"};
  app.require_subcommand(1);
  host::cli::AddInitCommand(app);
  host::cli::AddTreeCommand(app);
  host::cli::AddEventsCommand(app);
  host::cli::AddSetParamCommand(app);
  host::cli::AddRegisterCommand(app);
  host::cli::AddUnregisterCommand(app);
  host::cli::AddLogCollectorCommand(app);
  host::cli::AddRunCommand(app);
  host::cli::AddCommandCommand(app);
  host::cli::AddImportCommand(app);
  host::cli::AddConfigureCommand(app);
  host::cli::AddSetStationCommand(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // Exit code 0 marks a help request, which app.exit prints normally rather than as an error.
    if (error.get_exit_code() == 0)
      return app.exit(error);  // --help
    PrintError(error.what());
    return error.get_exit_code();
  } catch (const host::cli::CommandError& error) {
    PrintError(error.what());
    // A command error carries its own exit status; host call failures and other exceptions give 1.
    return error.Status();
  } catch (const host::HostCallError& error) {
    // The host's own words say more than the HRESULT.
    const std::string why = host::LastHostError();
    PrintError(why.empty() ? error.what() : std::string(error.what()) + ": " + why);
    return 1;
  } catch (const std::exception& error) {
    PrintError(error.what());
    return 1;
  }
  return 0;
}
