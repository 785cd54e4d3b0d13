/*
 * Checks that xml::AppendCharacterData escapes text exactly as the DOM serializer does.
 * ThroughTheDom builds an element holding the text, saves it with xml::SaveText and strips the
 * tags. Each parametrised sample is checked against its expected output and against that DOM
 * output.
 */
#include "common/xml/CharacterData.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

#include "common/xml/Save.h"

namespace {

using namespace std::string_literals;

// What SaveText writes for an element holding `text`, less the element's tags.
std::string ThroughTheDom(std::string_view text) {
  pugi::xml_document document;
  document.append_child("e").append_child(pugi::node_pcdata).set_value(text.data(), text.size());
  const std::string saved = xml::SaveText(document);
  // Strips the 3 characters of "<e>" and the 4 of "</e>"; for "<e>ab</e>", size 9, this takes
  // substr(3, 2), which is "ab".
  return saved.substr(3, saved.size() - 3 - 4);
}

struct TextCase {
  const char* what;
  std::string text;
  std::string written;
};

class AppendCharacterDataTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(AppendCharacterDataTest, WritesWhatTheDomWrites) {
  const TextCase& sample = GetParam();
  // Starts with a prefix to show the call appends after existing content rather than replacing it.
  std::string out = "<e>";
  xml::AppendCharacterData(out, sample.text);
  EXPECT_EQ(out, "<e>" + sample.written) << "appends after what is there";
  EXPECT_EQ(out.substr(3), ThroughTheDom(sample.text))
      << "text and stored parameters must not change with the way they are written";
}

// The cases give the expected output. Tab, CR and LF stay as they are, other control characters
// become numeric references, and the text ends at an embedded zero, so "ab\0cd" of size 5 writes
// "ab".
INSTANTIATE_TEST_SUITE_P(
    Texts, AppendCharacterDataTest,
    ::testing::Values(TextCase{"empty", "", ""}, TextCase{"plain", "Зона 1", "Зона 1"},
                      TextCase{"markup", "a<b>&c", "a&lt;b&gt;&amp;c"},
                      TextCase{"quotes stay", "\"x\" 'y' ]]>", "\"x\" 'y' ]]&gt;"},
                      TextCase{"line breaks and tabs stay", "a\tb\r\nc", "a\tb\r\nc"},
                      TextCase{"control characters", "\x01x\x1f", "&#01;x&#31;"},
                      TextCase{"a zero character ends the text", "ab\0cd"s, "ab"},
                      TextCase{"invalid UTF-8 passes as it is", "\xC3(\xFF", "\xC3(\xFF"},
                      TextCase{"escapes at both ends", "&Зона<", "&amp;Зона&lt;"}),
    [](const ::testing::TestParamInfo<TextCase>& info) {
      // Turns the description into a test name by mapping every non-alphanumeric character to '_',
      // so "quotes stay" becomes quotes_stay.
      std::string name;
      for (const char c : std::string_view(info.param.what))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

}  // namespace
