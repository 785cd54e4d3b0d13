/*
 * Tests two escapers: EscapeXml, which replaces the four XML-special characters, and EscapeLine
 * with UnescapeLine, which keep any text on one line. The line pair backslash-escapes line ends,
 * backslashes and any separator characters the caller names, and every case must read back to the
 * original. UnescapeLine refuses any escape EscapeLine would not have written under the same
 * separator set.
 */
#include "common/text/Escape.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct XmlCase {
  const char* description;
  const char* text;
  const char* escaped;
};

TEST(EscapeXml, ReplacesQuotesAmpersandsAndAngleBrackets) {
  const XmlCase cases[] = {
      {"all four", "a < b & \"c\" > d", "a &lt; b &amp; &quot;c&quot; &gt; d"},
      {"an escape is escaped again", "&amp;", "&amp;amp;"},
      {"apostrophes and Cyrillic pass", "Ошибка 'связи'", "Ошибка 'связи'"},
      {"empty", "", ""},
  };
  for (const XmlCase& c : cases)
    EXPECT_EQ(text::EscapeXml(c.text), c.escaped) << c.description;
}

struct LineCase {
  const char* description;
  std::string text;
  std::string alsoEscaped;
  std::string line;
};

TEST(EscapeLine, KeepsEveryTextOnOneLineAndReadsItBack) {
  const LineCase cases[] = {
      {"plain text", "ZoneStates", "", "ZoneStates"},
      {"line ends", "a\r\nb\n", "", "a\\r\\nb\\n"},
      {"backslashes", "0\\1\\", "", "0\\\\1\\\\"},
      {"a separator asked for", "a=b", "=", "a\\=b"},
      {"a separator not asked for", "a=b", "", "a=b"},
      {"everything at once", "x=\\\n", "=", "x\\=\\\\\\n"},
      {"Cyrillic", "Зона 1", "", "Зона 1"},
      {"empty", "", "=", ""},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(text::EscapeLine(c.text, c.alsoEscaped), c.line);
    // Whatever the input, the escaped line never contains a newline byte.
    EXPECT_EQ(c.line.find('\n'), std::string::npos);
    EXPECT_EQ(text::UnescapeLine(c.line, c.alsoEscaped), c.text);
  }
}

struct MalformedCase {
  const char* description;
  const char* line;
  const char* alsoEscaped;
};

TEST(UnescapeLine, RefusesEscapesItNeverWrites) {
  const MalformedCase cases[] = {
      {"a backslash at the end", "abc\\", ""},
      {"an unknown escape", "a\\tb", ""},
      {"a separator escaped that was not asked for", "a\\=b", ""},
      {"a separator of another format", "a\\=b", ":"},
  };
  for (const MalformedCase& c : cases)
    EXPECT_EQ(text::UnescapeLine(c.line, c.alsoEscaped), std::nullopt) << c.description;
}

}  // namespace
