#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include <pugixml.hpp>

#include "common/log/ReportThrottle.h"

namespace pyravex {

// The notification dumps of the driver's "Logs" folders (logging on: one file per notification,
// named by NotificationDumpName), kept within a total size per folder: past it, the oldest dumps
// are removed, the newest always stays. Only files named as dumps count and are removed; the
// state replies and the exchange log beside them are left alone. The sizes are learnt from the
// folder at its first dump in this process and kept up to date from then on, so that a dump
// costs no listing of a folder of thousands of files.
//
// A dump that cannot be written never stops its notification (losing a state for a log file would
// be worse): the failure goes to the diagnostic log, at most once per kFailureReportInterval, with
// the number of failures held back since the last report.
//
// Thread-safe: one dump at a time.
class NotificationDumps {
 public:
  static constexpr std::uintmax_t kDefaultBudgetBytes = std::uintmax_t{256} << 20;
  static constexpr std::chrono::minutes kFailureReportInterval{1};
  using SteadyNow = std::function<std::chrono::steady_clock::time_point()>;

  explicit NotificationDumps(std::uintmax_t budgetBytes = kDefaultBudgetBytes,
                             SteadyNow now = std::chrono::steady_clock::now);

  // The dumps of this process, with the default budget: what ProcessNotification writes through.
  static NotificationDumps& Process();

  // Saves `document` as `file` (SaveDocumentFile: whole, for this user only, never through a
  // link), then removes the oldest dumps of its folder until they fit the budget. Never throws.
  void Save(const pugi::xml_document& document, const std::filesystem::path& file) noexcept;

 private:
  // The dumps of one folder by name (which sorts them oldest first) with their sizes.
  struct Folder {
    std::map<std::string, std::uintmax_t> sizes;
    std::uintmax_t total = 0;
  };

  Folder& FolderOf(const std::filesystem::path& folder);
  void Trim(const std::filesystem::path& folder, Folder& dumps, const std::string& kept);
  void ReportFailure(const std::filesystem::path& file);

  const std::uintmax_t budgetBytes_;
  const SteadyNow now_;
  std::mutex mutex_;
  std::map<std::filesystem::path, Folder> folders_;           // guarded by mutex_
  logging::ReportThrottle failures_{kFailureReportInterval};  // guarded by mutex_
};

// Whether `name` has the form of a notification dump's name ("yyyy-mm-dd hh-nn-ss (zzz).xml").
bool IsNotificationDumpName(const std::string& name);

}  // namespace pyravex
