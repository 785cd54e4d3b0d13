/*
 * Turns the exception being handled into log lines. DescribeCurrentException rethrows it to read
 * its type, its message and, for TracedException, its recorded frames. StackLines symbolises each
 * frame through StackLine and drops the UI dispatch frames. LogCaughtException writes the result
 * with LogText inside a catch-all, so nothing escapes it.
 */
#include "common/log/ExceptionLogger.h"

#include <cxxabi.h>
#include <dlfcn.h>

#include <array>
#include <boost/core/demangle.hpp>
#include <boost/stacktrace/frame.hpp>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <typeinfo>

#include "common/log/LogFile.h"
#include "common/log/TracedException.h"

namespace logging {
namespace {

constexpr std::array<std::string_view, 6> kHiddenFrameMarks = {
    "WMCommand", "WndProc", "DefaultHandler", "MainWndProc", "Controls.", "StdCtrls."};

// "[<offset in module>]{<module>} <function> (Line <n>, "<file>")"; the part in parentheses only
// when the debug information knows the source.
std::string StackLine(const void* address) {
  const boost::stacktrace::frame frame(address);

  std::string module = "?";
  // Without a module from dladdr, the absolute address is printed under module "?"; with one, the
  // offset is taken from the module's load base.
  std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(address);
  Dl_info info{};
  if (::dladdr(address, &info) != 0 && info.dli_fname != nullptr) {
    module = std::filesystem::path(info.dli_fname).filename().string();
    offset -= reinterpret_cast<std::uintptr_t>(info.dli_fbase);
  }
  char position[32];
  // %08jx pads to at least eight hex digits; a larger offset prints in full.
  std::snprintf(position, sizeof position, "[%08jx]", static_cast<std::uintmax_t>(offset));

  std::string function = frame.name();
  std::string line = std::string(position) + "{" + module + "} " +
                     (function.empty() ? std::string("?") : function);
  const std::string file = frame.source_file();
  if (!file.empty()) {
    line += " (Line " + std::to_string(frame.source_line()) + ", \"" + file + "\")";
  }
  return line;
}

// The exception being handled: its demangled dynamic type, its message and, for ours, its stack.
struct CaughtException {
  std::string className;
  std::string message;
  std::vector<const void*> frames;
};

CaughtException DescribeCurrentException(const std::type_info& type) {
  CaughtException caught;
  caught.className = boost::core::demangle(type.name());
  try {
    // Rethrowing the exception being handled lets the catch clauses tell its kind; the class name
    // was already taken from the type_info, so it is the dynamic type even when no clause but the
    // last matches.
    throw;
  } catch (const TracedException& error) {
    caught.message = error.what();
    caught.frames = error.StackFrames();
  } catch (const std::exception& error) {
    caught.message = error.what();
  } catch (...) {
    // Not a standard exception: no message to show.
  }
  return caught;
}

}  // namespace

void LogCaughtException() noexcept {
  try {
    // Null when no exception is being handled, which is how a call outside a catch block does
    // nothing.
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (type == nullptr)
      return;
    const CaughtException caught = DescribeCurrentException(*type);

    // Kept in a variable because the no-stack form writes this line a second time.
    const std::string started = "exception started " + caught.className + " " + caught.message;
    LogText(started);

    std::vector<std::string> lines;
    bool haveStack = false;
    try {
      // An exception with no recorded frames, and one whose symbolisation throws, both take the
      // no-stack path below.
      if (!caught.frames.empty()) {
        lines = StackLines(caught.frames);
        haveStack = true;
      }
    } catch (...) {
      // Symbolisation failed: reported below like a missing stack.
    }
    if (!haveStack) {
      LogText(started);
      LogText("cant get stack");
      return;
    }
    for (const std::string& line : lines)
      LogText(line);
    LogText("exception ended");
  } catch (...) {
    // The exception logger never adds a failure of its own.
  }
}

std::vector<std::string> StackLines(const std::vector<const void*>& frames) {
  std::vector<std::string> lines;
  lines.reserve(frames.size());
  for (const void* address : frames) {
    std::string line = StackLine(address);
    // The marks are matched against the whole formatted line, so a module or file name containing
    // one hides the frame too.
    if (!IsHiddenStackLine(line))
      lines.push_back(std::move(line));
  }
  return lines;
}

bool IsHiddenStackLine(std::string_view line) {
  for (const std::string_view mark : kHiddenFrameMarks) {
    // A plain substring search: "Controls." matches any qualified name that contains it.
    if (line.find(mark) != std::string_view::npos)
      return true;
  }
  return false;
}

}  // namespace logging
