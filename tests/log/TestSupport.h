#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reading log files back, shared by the log and thread tests.
namespace logtest {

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
