#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <stdlib.h>

// Small helpers shared by the log tests.
namespace logtest {

// A fresh folder under /tmp, removed with everything in it at the end of the test.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "logtest-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::string name, const std::string& value) : name_(std::move(name)) {
    if (const char* old = ::getenv(name_.c_str()))
      old_ = old;
    ::setenv(name_.c_str(), value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    if (old_.has_value()) {
      ::setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Splits on "\r\n"; a trailing empty piece is dropped.
inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size())
    lines.push_back(text.substr(start));
  return lines;
}

// Polls `condition` until it holds or 10 s have passed; a bound on waiting, not a timing check.
inline bool WaitUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// True when `text` has the layout of `shape`, where each 'd' stands for a digit.
inline bool MatchesShape(std::string_view text, std::string_view shape) {
  if (text.size() != shape.size())
    return false;
  for (size_t i = 0; i < shape.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (shape[i] == 'd' ? !digit : text[i] != shape[i])
      return false;
  }
  return true;
}

// "DD.MM.YYYY HH:MM:SS", or "DD.MM.YYYY" alone (exactly midnight).
inline bool IsDateTime(std::string_view text) {
  return MatchesShape(text, "dd.dd.dddd dd:dd:dd") || MatchesShape(text, "dd.dd.dddd");
}

// The text of an entry line "<date time>> <text>", or nothing when the line is not one.
inline std::optional<std::string> EntryText(std::string_view line) {
  for (const size_t stampLength : {size_t{19}, size_t{10}}) {
    if (line.size() >= stampLength + 2 && line.substr(stampLength, 2) == "> " &&
        IsDateTime(line.substr(0, stampLength))) {
      return std::string(line.substr(stampLength + 2));
    }
  }
  return std::nullopt;
}

// A log file read back line by line: "<header>" and "<rule>" for the two header lines, the text
// of each entry, "" for a bare line end, "<raw>" + the line for anything else, and a final
// "<unterminated>" when the content does not end with a line end. The test program is
// "log_tests", so its header names LOG_TESTS.
inline std::vector<std::string> ReadBack(const std::string& content) {
  const std::string headerStart = "LOG_TESTS Log of ";
  const std::string rule(59, '-');
  std::vector<std::string> result;
  for (const std::string& line : SplitLines(content)) {
    if (line.rfind(headerStart, 0) == 0 && IsDateTime(line.substr(headerStart.size()))) {
      result.push_back("<header>");
    } else if (line == rule) {
      result.push_back("<rule>");
    } else if (line.empty()) {
      result.push_back("");
    } else if (const auto text = EntryText(line)) {
      result.push_back(*text);
    } else {
      result.push_back("<raw>" + line);
    }
  }
  if (!content.empty() &&
      content.substr(content.size() - std::min<size_t>(2, content.size())) != "\r\n") {
    result.push_back("<unterminated>");
  }
  return result;
}

}  // namespace logtest
