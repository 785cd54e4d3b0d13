#pragma once

#include <filesystem>

namespace posix {

// Makes `folder` (one level) for this user only, mode 0700, and narrows an existing folder of this
// user to that mode: what is written there (exchange logs, dumps of the peer's documents) is
// nobody else's to read, and nobody else may plant files in it. Returns false when the folder
// could not be made or narrowed; the writes into it then show the failure.
bool MakePrivateFolder(const std::filesystem::path& folder) noexcept;

}  // namespace posix
