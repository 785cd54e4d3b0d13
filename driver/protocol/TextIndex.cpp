#include "driver/protocol/TextIndex.h"

#include <bit>
#include <limits>
#include <stdexcept>

namespace pyravex {
namespace {

constexpr std::uint32_t kPositionMask = (std::uint32_t{1} << 24) - 1;
constexpr std::uint64_t kFnvOffset = 0xCBF29CE484222325ULL;
constexpr std::uint64_t kFnvPrime = 0x100000001B3ULL;

// FNV-1a with a final mix: the texts are short (short addresses, zone numbers, GUIDs), an inline
// loop beats a call to the library's hash for them, and the mix spreads every byte over the low
// bits (the slot) and the high bits (the tag).
std::uint64_t HashStep(std::uint64_t hash, char c) {
  return (hash ^ static_cast<unsigned char>(c)) * kFnvPrime;
}

std::uint64_t HashMix(std::uint64_t hash) {
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDULL;
  return hash ^ (hash >> 33);
}

std::uint64_t HashOf(std::string_view text) {
  std::uint64_t hash = kFnvOffset;
  for (const char c : text)
    hash = HashStep(hash, c);
  return HashMix(hash);
}

// The slot's tag: hash bits that the slot number does not use.
std::uint32_t TagOf(std::uint64_t hash) {
  return static_cast<std::uint32_t>(hash >> 56) << 24;
}

}  // namespace

TextIndex::TextIndex(const std::vector<std::string_view>& texts) {
  if (texts.size() > kMaxEntries)
    throw std::length_error("too many texts for one index");
  std::size_t length = 0;
  for (std::string_view text : texts)
    length += text.size();
  if (length > std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("texts too long for one index");
  texts_.reserve(length);
  ends_.reserve(texts.size());
  slots_.assign(std::bit_ceil(texts.size() * 3 / 2 + 1), 0);
  for (std::size_t position = 0; position < texts.size(); ++position) {
    const std::string_view text = texts[position];
    texts_.append(text);
    ends_.push_back(static_cast<std::uint32_t>(texts_.size()));
    const std::uint64_t hash = HashOf(text);
    const std::size_t slot = FindSlot(text, hash);
    if (slots_[slot] == 0)  // an equal text keeps its first position
      slots_[slot] = TagOf(hash) | static_cast<std::uint32_t>(position + 1);
  }
}

inline std::string_view TextIndex::TextAt(std::size_t position) const {
  const std::size_t start = position == 0 ? 0 : ends_[position - 1];
  return std::string_view(texts_).substr(start, ends_[position] - start);
}

inline std::size_t TextIndex::FindSlot(std::string_view text, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  const std::uint32_t tag = TagOf(hash);
  // The table is never full, so the probe ends at an empty slot at the latest.
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t entry = slots_[slot];
    if (entry == 0)
      return slot;
    if ((entry & ~kPositionMask) == tag && TextAt((entry & kPositionMask) - 1) == text)
      return slot;
  }
}

std::size_t TextIndex::FindHashed(std::string_view text, std::uint64_t hash) const {
  if (slots_.empty())
    return npos;
  const std::uint32_t entry = slots_[FindSlot(text, hash)];
  return entry == 0 ? npos : (entry & kPositionMask) - 1;
}

std::size_t TextIndex::Find(std::string_view text) const {
  return FindHashed(text, HashOf(text));
}

std::size_t TextIndex::Find(const char* text) const {
  // Hashes and measures in one pass.
  std::uint64_t hash = kFnvOffset;
  std::size_t length = 0;
  for (; text[length] != '\0'; ++length)
    hash = HashStep(hash, text[length]);
  return FindHashed(std::string_view(text, length), HashMix(hash));
}

}  // namespace pyravex
