#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pyravex {

// Positions of the texts of a list by value, first match first: what the registry look-ups use
// in place of scanning their lists.
//
// Flat and compact on purpose: a copy of every text in one block, and an open-addressing table of
// 4-byte slots, each holding the position and a few bits of the text's hash. A look-up reads one
// or two slots and one stored text, so the index stays cheap when a large document being walked
// has pushed it out of the processor's caches, and it costs a few dozen bytes per entry.
// Immutable once built; any thread may read it.
class TextIndex {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  // Positions must fit below the slot's tag bits.
  static constexpr std::size_t kMaxEntries = (std::size_t{1} << 24) - 2;

  TextIndex() = default;
  // Indexes `texts` (at most kMaxEntries; throws std::length_error beyond); of equal texts, the
  // first position is kept.
  explicit TextIndex(const std::vector<std::string_view>& texts);

  // The first position whose text is `text`; npos when none.
  std::size_t Find(std::string_view text) const;
  // The same for a zero-terminated text (an XML attribute value), hashed as it is measured.
  std::size_t Find(const char* text) const;

 private:
  std::string_view TextAt(std::size_t position) const;
  std::size_t FindSlot(std::string_view text, std::uint64_t hash) const;
  std::size_t FindHashed(std::string_view text, std::uint64_t hash) const;

  std::string texts_;                // every text, one after the other
  std::vector<std::uint32_t> ends_;  // where text i ends in texts_; it starts where i - 1 ends
  // 0: empty; otherwise the top 8 bits are a tag from the hash and the low 24 bits position + 1.
  std::vector<std::uint32_t> slots_;  // size a power of two, at most two thirds used
};

}  // namespace pyravex
