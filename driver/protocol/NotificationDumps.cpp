/*
 * Saves notification dumps and keeps each dump folder within a byte budget. Under one mutex, Save
 * writes the file and records its size in the folder's table, which is scanned from disk the first
 * time the folder is seen. Trim then removes other dumps until the total fits. Failures go to a
 * rate-limited log and never leave Save.
 */
#include "driver/protocol/NotificationDumps.h"

#include <cctype>
#include <string_view>
#include <system_error>

#include "common/log/ExceptionLogger.h"
#include "common/log/LogFile.h"
#include "driver/protocol/ReplyDocument.h"

namespace pyravex {

NotificationDumps::NotificationDumps(std::uintmax_t budgetBytes, SteadyNow now)
    : budgetBytes_(budgetBytes), now_(std::move(now)) {}

NotificationDumps& NotificationDumps::Process() {
  // One instance is shared by the whole process and built with the constructor's defaults.
  // Function-local static initialization is thread-safe, and the mutex serializes notification
  // threads that save at the same time.
  static NotificationDumps dumps;
  return dumps;
}

void NotificationDumps::Save(const pugi::xml_document& document,
                             const std::filesystem::path& file) noexcept {
  try {
    std::lock_guard lock(mutex_);
    try {
      const std::filesystem::path folder = file.parent_path();
      Folder& dumps = FolderOf(folder);
      SaveDocumentFile(document, file);
      const std::string name = file.filename().string();
      // A new name starts at 0. A name rewritten within one millisecond has its old size
      // subtracted first, so the total counts it once. For example, a total of 500 with this file
      // at 120, rewritten at 150, gives 500 - 120 + 150 = 530.
      std::uintmax_t& size = dumps.sizes[name];
      dumps.total -= size;
      size = std::filesystem::file_size(file);
      dumps.total += size;
      Trim(folder, dumps, name);
    } catch (...) {
      ReportFailure(file);
    }
  } catch (...) {
    // Even the report failed; the notification goes on all the same.
  }
}

NotificationDumps::Folder& NotificationDumps::FolderOf(const std::filesystem::path& folder) {
  // Only the first call for a folder scans the disk; later calls rely on the table kept by Save
  // and Trim.
  const auto [found, added] = folders_.try_emplace(folder);
  Folder& dumps = found->second;
  if (!added)
    return dumps;
  std::error_code error;
  // An unreadable folder sets the error and leaves the loop empty, so its table starts at 0 bytes.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    std::error_code ignored;
    // Files not shaped like dump names, and entries whose type or size cannot be read, are neither
    // counted nor trimmed.
    if (!IsNotificationDumpName(name) || !entry.is_regular_file(ignored))
      continue;
    const std::uintmax_t size = entry.file_size(ignored);
    if (ignored)
      continue;
    dumps.sizes[name] = size;
    dumps.total += size;
  }
  return dumps;
}

void NotificationDumps::Trim(const std::filesystem::path& folder, Folder& dumps,
                             const std::string& kept) {
  for (auto oldest = dumps.sizes.begin();
       dumps.total > budgetBytes_ && oldest != dumps.sizes.end();) {
    // The dump just written is never removed, even when it alone exceeds the budget.
    if (oldest->first == kept) {
      ++oldest;
      continue;
    }
    std::error_code error;
    std::filesystem::remove(folder / oldest->first, error);
    // A dump that will not go is forgotten all the same, so that it is not tried on every dump.
    dumps.total -= oldest->second;
    oldest = dumps.sizes.erase(oldest);
  }
}

void NotificationDumps::ReportFailure(const std::filesystem::path& file) {
  // Nullopt means this failure is held back. Otherwise the count says how many failures were held
  // back before it.
  const std::optional<std::size_t> heldBack = failures_.Report(now_());
  if (!heldBack)
    return;
  std::string text = "ProcessNotification: cannot write the notification dump " + file.string() +
                     "; the notification is processed without it";
  if (*heldBack > 0)
    text += " (" + std::to_string(*heldBack) + " more dumps failed since the last report)";
  logging::LogText(text);
  logging::LogCaughtException();
}

bool IsNotificationDumpName(const std::string& name) {
  // Digits wherever the shape has a 0, the shape's own characters elsewhere.
  constexpr std::string_view kShape = "0000-00-00 00-00-00 (000).xml";
  if (name.size() != kShape.size())
    return false;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    // The cast keeps bytes above 127 from reaching isdigit as negative values.
    const bool digit = std::isdigit(static_cast<unsigned char>(name[i])) != 0;
    if (kShape[i] == '0' ? !digit : name[i] != kShape[i])
      return false;
  }
  return true;
}

}  // namespace pyravex
