#pragma once

#include <string>

namespace pyratune {

// What an import has changed in the host's device tree so far. The import changes the tree as it
// goes and undoes nothing, so this is also what stays after an abort or a failure.
struct ImportChanges {
  // Device and zone nodes removed, the descendants that went with them included.
  int Deleted = 0;
  // Existing nodes that took a record's data.
  int Updated = 0;
  // New nodes.
  int Created = 0;

  bool Any() const { return Deleted > 0 || Updated > 0 || Created > 0; }
};

enum class ImportStatus {
  // Every record was imported.
  Completed,
  // The user stopped it; what was imported before stays.
  Aborted,
  // The file could not be read as a FireSec configuration; nothing changed.
  InvalidFile,
  // The user declined the removal of obsolete nodes; nothing changed.
  Cancelled,
  // A host call or the model failed partway; Changes says what stays.
  Failed,
};

struct ImportOutcome {
  ImportStatus Status = ImportStatus::Completed;
  ImportChanges Changes;
  // Why a failed import stopped (empty otherwise).
  std::string Error;
};

}  // namespace pyratune
