#pragma once

#include <cstdint>
#include <string>

// The client of the platform's central log collector.
namespace logging {

// Sends one message (see CollectorProtocol.h) with the source, the level's name, this process's
// id, the current long time and the escaped text to the collector at CollectorSocketPath().
//
// Each thread keeps its own connection, opened on first use (up to five attempts, each waiting at
// most 50 ms for a busy collector) and closed when the thread ends. Without a collector the
// message is dropped and the next call tries again. A kept connection that fails (the collector
// restarted) is replaced once within the same call, so that message is not lost. Never throws.
void OutLog(const std::string& source, const std::string& text, std::int32_t level) noexcept;

}  // namespace logging
