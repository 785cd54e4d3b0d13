#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string_view>

namespace posix {

// Replaces `file` with `bytes` so that a reader (or a second writer) only ever finds a whole file,
// the old or the new: the bytes go to a fresh temporary file beside it, made with O_EXCL (so never
// through a link somebody planted there), which is then renamed over `file`. A link at `file`
// itself is replaced, never followed. The new file gets `mode`. Throws std::system_error naming
// the file when it cannot be written; `file` is then as it was and no temporary file is left.
void ReplaceFile(const std::filesystem::path& file, std::string_view bytes, mode_t mode);

}  // namespace posix
