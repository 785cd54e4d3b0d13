/*
 * Adds the `events` subcommand, which opens a host database to read and prints the journal entries
 * whose id is above `--since`. Each entry is printed either as one line of text or as a member of
 * one JSON object's `events` array. Only the JSON form names the node each entry concerns, using a
 * map of the names of all stored nodes.
 */
#include <iostream>
#include <map>
#include <memory>

#include "host/base/OleDate.h"
#include "host/cli/Commands.h"
#include "host/cli/Json.h"
#include "host/storage/EventJournal.h"
#include "host/storage/NodeRepository.h"

namespace host::cli {

namespace {

// Filled by the command line parser, then read once by RunEvents when the callback runs.
struct EventsOptions {
  std::string database;
  bool json = false;
  // With the default of 0, the journal is read from its start; `--since` rejects negative ids.
  std::int64_t since = 0;
};

// The name of every stored node, so that each event says what it is about.
std::map<LONG, std::string> NodeNames(const std::shared_ptr<storage::HostDatabase>& database) {
  // Keyed by node id; emplace keeps the first name if an id comes twice.
  std::map<LONG, std::string> names;
  for (auto& node : storage::NodeRepository(database).LoadAll())
    names.emplace(node.id, std::move(node.config.name));
  return names;
}

void RunEvents(const EventsOptions& options) {
  const std::shared_ptr<storage::HostDatabase> database =
      storage::HostDatabase::OpenToRead(options.database);
  storage::EventJournal journal(database);
  const auto entries = journal.ReadAfter(options.since);
  const auto names = NodeNames(database);
  if (!options.json) {
    for (const auto& entry : entries) {
      std::cout << entry.id << ' ' << FormatOleDate(entry.eventTime) << " object=" << entry.objectId
                << " code=" << entry.code << " posted=" << FormatOleDate(entry.postedTime) << '\n';
    }
    return;
  }
  // Starts as an explicit array so that an empty journal prints `"events":[]` rather than null.
  Json list = Json::array();
  for (const auto& entry : entries) {
    const auto name = names.find(entry.objectId);
    list.push_back({
        {"id", entry.id},
        {"objectId", entry.objectId},
        // null when the node is gone, or never was
        {"objectName", name != names.end() ? Json(name->second) : Json()},
        {"code", entry.code},
        {"eventTime", FormatOleDate(entry.eventTime)},
        {"postedTime", FormatOleDate(entry.postedTime)},
    });
  }
  PrintJson(Json{{"events", std::move(list)}});
}

}  // namespace

void AddEventsCommand(CLI::App& app) {
  // Shared so that the fields the parser writes into stay alive after this function returns, until
  // the callback reads them.
  auto options = std::make_shared<EventsOptions>();
  auto* command = app.add_subcommand(
      "events", "Prints the journal of posted events (id, object, code, event time, time posted).");
  command->add_option("--db", options->database, "the host database")->required();
  command->add_flag("--json", options->json, "print JSON instead of text");
  command->add_option("--since", options->since, "print only the events after this id")
      ->check(CLI::NonNegativeNumber);
  command->callback([options] { RunEvents(*options); });
}

}  // namespace host::cli
