/*
 * Checks a lookup that maps a text to the position of its first occurrence in the list given at
 * construction, and returns TextIndex::npos for any text not in the list. Matches must be exact,
 * so a prefix, a longer text, or a different letter case all miss. The string_view and
 * zero-terminated overloads must give the same answer. The tests also cover empty indexes and a
 * list of 20000 texts.
 */
#include "driver/protocol/TextIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pyravex {
namespace {

TEST(TextIndexTest, FindsTheFirstPositionOfEachText) {
  const std::string longText(300, 'x');  // stored with the long length form
  // "1\\1" sits at positions 0 and 3, so Find must report 0. The empty text is a real entry at
  // position 1.
  const std::vector<std::string_view> texts = {"1\\1", "", "1\\2", "1\\1", longText, "Зона 3"};
  const TextIndex index(texts);
  struct Case {
    const char* Description;
    std::string Text;
    std::size_t Position;
  };
  const Case cases[] = {
      {"first of two equal texts", "1\\1", 0},
      {"the empty text", "", 1},
      {"plain", "1\\2", 2},
      {"long text", longText, 4},
      {"multibyte text", "Зона 3", 5},
      {"prefix of an entry", "1\\", TextIndex::npos},
      {"entry with more", "1\\22", TextIndex::npos},
      {"long text one shorter", std::string(299, 'x'), TextIndex::npos},
      {"other case", "зона 3", TextIndex::npos},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(index.Find(std::string_view(c.Text)), c.Position) << c.Description;
    // The zero-terminated overload must agree with the string_view one for every case, including
    // the empty text.
    EXPECT_EQ(index.Find(c.Text.c_str()), c.Position) << c.Description << " (zero-terminated)";
  }
}

TEST(TextIndexTest, EmptyIndexFindsNothing) {
  const TextIndex none;
  EXPECT_EQ(none.Find(std::string_view("")), TextIndex::npos);
  EXPECT_EQ(none.Find("x"), TextIndex::npos);
  // An index built from an empty list must behave like a default-constructed one.
  const TextIndex empty(std::vector<std::string_view>{});
  EXPECT_EQ(empty.Find("x"), TextIndex::npos);
}

TEST(TextIndexTest, ManyTextsEachFoundWhereItIs) {
  std::vector<std::string> storage;
  for (int i = 0; i < 20000; ++i)
    storage.push_back(std::to_string(i / 100) + "\\" + std::to_string(i % 100));
  const std::vector<std::string_view> texts(storage.begin(), storage.end());
  const TextIndex index(texts);
  int misplaced = 0;
  for (std::size_t i = 0; i < storage.size(); ++i)
    misplaced += index.Find(storage[i].c_str()) != i;
  EXPECT_EQ(misplaced, 0);
  // The largest i is 19999, which gives a first part of at most 199, so "200\\0" is not in the
  // list.
  EXPECT_EQ(index.Find("200\\0"), TextIndex::npos);
}

}  // namespace
}  // namespace pyravex
