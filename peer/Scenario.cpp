/*
 * Turns scenario text into timed steps and checks them against the peer model. ParseScenario cuts
 * the text into lines, splits each line with Words, reads its time with Seconds and its action
 * with Action, which dispatches to helpers such as Event, ZoneNumber, Change and HexByte. Every
 * helper reports a bad line by throwing LineError. ParseScenario catches it per line, so the
 * remaining lines are still read. LoadScenarioFile then runs CheckScenario over the steps that
 * parsed, merges both error lists by line and throws them as one message.
 */
#include "peer/Scenario.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "common/text/Utf8.h"
#include "peer/EventCatalog.h"
#include "peer/PeerModel.h"

namespace peer {

namespace {

// What is wrong with the line being read; caught per line and turned into a ScenarioError.
class LineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Carriage return counts as a blank, so a line from a file with CRLF endings loses its trailing \r
// here instead of keeping it in its last word.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string Quoted(std::string_view text) {
  return '"' + std::string(text) + '"';
}

// Splits a line into words at blanks; a double-quoted part belongs to its word without the quotes.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  for (;;) {
    while (i < line.size() && IsBlank(line[i]))
      ++i;
    // A # ends the line only where a word would start; inside a word, as in a#b, it is kept as an
    // ordinary character.
    if (i == line.size() || line[i] == '#')
      return words;
    std::string word;
    while (i < line.size() && !IsBlank(line[i])) {
      if (line[i] != '"') {
        word += line[i++];
        continue;
      }
      // A quote may open in the middle of a word: text="two words" becomes the single word
      // text=two words, and "" adds nothing to the word.
      const std::size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos)
        throw LineError("a text in double quotes is not closed");
      word.append(line.substr(i + 1, close - i - 1));
      // Reading resumes after the closing quote, so characters right after it, up to the next
      // blank, join the same word.
      i = close + 1;
    }
    words.push_back(std::move(word));
  }
}

// "SECONDS" with at most three decimals, as milliseconds.
std::chrono::milliseconds Seconds(std::string_view text) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  // The nine-digit limit on whole seconds keeps whole * 1000 well inside long long. An empty part
  // on either side of the point, as in ".5" or "2.", is rejected.
  const bool wellFormed =
      !whole.empty() && whole.size() <= 9 && std::all_of(whole.begin(), whole.end(), IsDigit) &&
      (point == std::string_view::npos || (!fraction.empty() && fraction.size() <= 3 &&
                                           std::all_of(fraction.begin(), fraction.end(), IsDigit)));
  if (!wellFormed)
    throw LineError(Quoted(text) + " is not a time in seconds (such as 2 or 0.5)");
  long long millis = std::stoll(std::string(whole)) * 1000;
  // Each fraction digit weighs a tenth of the one before: for "2.05", 2000 + 0*100 + 5*10 gives
  // 2050 ms.
  long long scale = 100;
  for (char digit : fraction) {
    millis += (digit - '0') * scale;
    scale /= 10;
  }
  return std::chrono::milliseconds(millis);
}

int ZoneNumber(std::string_view text) {
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // from_chars accepts a leading minus for int, so the first character must be a digit. A value
  // too large for int sets error, and 0 is refused as a zone number.
  if (text.empty() || !IsDigit(text.front()) || error != std::errc() ||
      end != text.data() + text.size() || number <= 0) {
    throw LineError(Quoted(text) + " is not a zone number");
  }
  return number;
}

// "+NAME" or "-NAME".
std::pair<bool, std::string> Change(std::string_view text, std::string_view what) {
  // A lone sign is refused; "+Fire" yields {true, "Fire"} and "-Fire" yields {false, "Fire"}.
  if (text.size() < 2 || (text.front() != '+' && text.front() != '-'))
    throw LineError("expected +" + std::string(what) + " or -" + std::string(what) + ", not " +
                    Quoted(text));
  return {text.front() == '+', std::string(text.substr(1))};
}

std::uint8_t HexByte(std::string_view pair) {
  std::uint8_t value = 0;
  // Base 16 accepts upper and lower case; the size check refuses one- or three-digit forms such as
  // "038".
  const auto [end, error] = std::from_chars(pair.data(), pair.data() + pair.size(), value, 16);
  if (pair.size() != 2 || error != std::errc() || end != pair.data() + pair.size())
    throw LineError("bytes= takes two hexadecimal bytes such as 38:04");
  return value;
}

// Counts include the time and the action name, so "state DEVICE +CODE" is four words.
void ExpectCount(const std::vector<std::string>& words, std::size_t count, const char* usage) {
  if (words.size() != count)
    throw LineError(std::string("usage: ") + usage);
}

// words[0] is the time and words[1] the action name. The kind is words[2], and the options follow
// in any order, each at most once.
EventStep Event(const std::vector<std::string>& words) {
  if (words.size() < 3)
    throw LineError("usage: event KIND [device=DEVICE] [zone=ZONE] [bytes=HH:HH] [text=\"TEXT\"]");
  EventStep step;
  step.Kind = words[2];
  if (!FindEventKind(step.Kind))
    throw LineError("unknown event kind " + Quoted(step.Kind));
  for (std::size_t i = 3; i < words.size(); ++i) {
    const std::string& option = words[i];
    const std::size_t equals = option.find('=');
    const std::string key = option.substr(0, equals);
    const std::string value =
        equals == std::string::npos ? std::string() : option.substr(equals + 1);
    // A word without = is refused before its key is looked at.
    if (equals == std::string::npos)
      throw LineError("expected device=, zone=, bytes= or text=, not " + Quoted(option));
    // Refuses a second occurrence of the same key, such as two zone= options.
    auto once = [&](bool present) {
      if (present)
        throw LineError(key + "= is given twice");
    };
    if (key == "device") {
      once(step.Device.has_value());
      if (value.empty())
        throw LineError("device= names no device");
      step.Device = value;
    } else if (key == "zone") {
      once(step.Zone.has_value());
      step.Zone = ZoneNumber(value);
    } else if (key == "bytes") {
      once(step.Bytes.has_value());
      // Only the exact form HH:HH passes: "38:04" gives the byte pair 0x38 and 0x04.
      if (value.size() != 5 || value[2] != ':')
        throw LineError("bytes= takes two hexadecimal bytes such as 38:04");
      step.Bytes = std::pair{HexByte(value.substr(0, 2)), HexByte(value.substr(3, 2))};
    } else if (key == "text") {
      once(step.Text.has_value());
      // An empty text= is kept as an empty but present description.
      step.Text = value;
    } else {
      throw LineError("expected device=, zone=, bytes= or text=, not " + Quoted(option));
    }
  }
  return step;
}

StepAction Action(const std::vector<std::string>& words) {
  // ParseScenario has already ensured at least two words, so words[1] exists.
  const std::string& name = words[1];
  if (name == "state") {
    ExpectCount(words, 4, "state DEVICE +CODE|-CODE");
    auto [added, code] = Change(words[3], "CODE");
    return DeviceStateStep{words[2], std::move(code), added};
  }
  if (name == "zone") {
    ExpectCount(words, 4, "zone ZONE +CLASS|-CLASS");
    auto [added, className] = Change(words[3], "CLASS");
    return ZoneStateStep{ZoneNumber(words[2]), std::move(className), added};
  }
  if (name == "guard") {
    ExpectCount(words, 4, "guard ZONE on|off");
    if (words[3] != "on" && words[3] != "off")
      throw LineError("expected on or off, not " + Quoted(words[3]));
    return GuardStep{ZoneNumber(words[2]), words[3] == "on"};
  }
  if (name == "reset") {
    ExpectCount(words, 3, "reset fire|alarm");
    if (words[2] != "fire" && words[2] != "alarm")
      throw LineError("expected fire or alarm, not " + Quoted(words[2]));
    return ResetStep{words[2] == "fire" ? ResetKind::Fire : ResetKind::Alarm};
  }
  if (name == "event")
    return Event(words);
  if (name == "status") {
    ExpectCount(words, 3, "status \"TEXT\"");
    return StatusStep{words[2]};
  }
  throw LineError("unknown action " + Quoted(name) +
                  " (expected state, zone, guard, reset, event or status)");
}

}  // namespace

ParsedScenario ParseScenario(std::string_view text) {
  ParsedScenario parsed;
  // previous is the time of the last accepted step. A line in error leaves it unchanged, so a
  // following +SECONDS counts from the last good step.
  std::chrono::milliseconds previous{0};
  int lineNumber = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    // A final line without a newline is still read. A trailing newline adds no empty line, since
    // start then equals the text size.
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
      end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Line numbers start at 1 and count blank and comment lines too, so they match an editor's
    // numbering.
    ++lineNumber;
    try {
      if (!text::IsValidUtf8(line))
        throw LineError("the line is not UTF-8 text");
      const std::vector<std::string> words = Words(line);
      // Blank and comment-only lines produce no step and no error.
      if (words.empty())
        continue;
      if (words.size() < 2)
        throw LineError("expected a time and an action");
      const std::string& time = words[0];
      // With "+", the rest is an offset: after a step at 2500 ms, "+1" gives 3500 ms. A plain time
      // is absolute from the start.
      const std::chrono::milliseconds at =
          time.starts_with('+') ? previous + Seconds(std::string_view(time).substr(1))
                                : Seconds(time);
      // Equal times are allowed, so several steps may share one moment.
      if (at < previous)
        throw LineError("time " + time + " is before the previous step");
      // Action runs before previous is updated, so a line whose action fails does not move the
      // timeline.
      parsed.Steps.push_back({at, lineNumber, Action(words)});
      previous = at;
    } catch (const LineError& e) {
      parsed.Errors.push_back({lineNumber, e.what()});
    }
  }
  return parsed;
}

// Each step is checked on its own. Only std::invalid_argument is collected as a name error; any
// other exception leaves this function.
std::vector<ScenarioError> CheckScenario(const Scenario& scenario, const PeerModel& model) {
  std::vector<ScenarioError> errors;
  for (const TimedStep& step : scenario) {
    try {
      model.Check(step.Action);
    } catch (const std::invalid_argument& e) {
      errors.push_back({step.Line, e.what()});
    }
  }
  return errors;
}

Scenario LoadScenarioFile(const std::filesystem::path& path, const PeerModel& model) {
  // Binary mode keeps the bytes as they are, so the UTF-8 check and the line splitting see the
  // file's own content.
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error(path.string() + ": cannot be read");
  std::ostringstream content;
  content << in.rdbuf();
  ParsedScenario parsed = ParseScenario(content.str());
  for (ScenarioError& error : CheckScenario(parsed.Steps, model))
    parsed.Errors.push_back(std::move(error));
  if (parsed.Errors.empty())
    return std::move(parsed.Steps);
  // Syntax errors come in line order and name errors in step order; the stable sort by line
  // interleaves both into one file order.
  std::stable_sort(parsed.Errors.begin(), parsed.Errors.end(),
                   [](const ScenarioError& a, const ScenarioError& b) { return a.Line < b.Line; });
  std::string message;
  for (const ScenarioError& error : parsed.Errors) {
    if (!message.empty())
      message += '\n';
    // Each error becomes one line of the form FILE:LINE: message; main prints every line of the
    // message with its own prefix.
    message += path.string() + ':' + std::to_string(error.Line) + ": " + error.Message;
  }
  throw std::runtime_error(message);
}

}  // namespace peer
