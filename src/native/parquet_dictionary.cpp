#include "native/parquet_dictionary.h"

#include <cstring>

#include "native/parquet_encoding.h"

namespace tputil {
namespace {

constexpr std::size_t kFirstSlots = 1024;

// Eight bytes at a time, multiplied in: short texts are most of them, and
// the table's slots are taken from the high bits mixed down.
std::size_t HashOf(std::string_view text) {
  std::uint64_t hash = 0x9E3779B97F4A7C15u ^ text.size();
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    hash = (hash ^ word) * 0xFF51AFD7ED558CCDu;
  }
  if (at < text.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, text.size() - at);
    hash = (hash ^ word) * 0xFF51AFD7ED558CCDu;
  }
  return static_cast<std::size_t>(hash ^ (hash >> 29));
}

}  // namespace

TextDictionary::TextDictionary() { Clear(); }

void TextDictionary::Clear() {
  plain_.clear();
  starts_.clear();
  slots_.assign(kFirstSlots, Slot{});
  mask_ = kFirstSlots - 1;
}

std::string_view TextDictionary::Entry(std::uint32_t index) const {
  const std::uint32_t start = starts_[index];
  std::uint32_t length;
  std::memcpy(&length, plain_.data() + start - 4, 4);
  return {plain_.data() + start, length};
}

std::optional<std::uint32_t> TextDictionary::IndexOf(std::string_view text, bool& added) {
  added = false;
  // The table has fewer than 2^32 slots: the low 32 bits place an entry.
  const auto hash = static_cast<std::uint32_t>(HashOf(text));
  std::size_t slot = hash & mask_;
  for (; slots_[slot].index != 0; slot = (slot + 1) & mask_) {
    if (slots_[slot].hash == hash && Entry(slots_[slot].index - 1) == text) return slots_[slot].index - 1;
  }
  if (plain_.size() + 4 + text.size() > kMostBytes) return std::nullopt;
  AppendPlain(plain_, static_cast<std::uint32_t>(text.size()));
  starts_.push_back(static_cast<std::uint32_t>(plain_.size()));
  plain_ += text;
  slots_[slot] = {size(), hash};
  added = true;
  if (2 * starts_.size() > slots_.size()) Grow();
  return size() - 1;
}

// Twice the slots, kept at most half full, so that a look-up stays short.
void TextDictionary::Grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  mask_ = slots_.size() - 1;
  for (const Slot& entry : old) {
    if (entry.index == 0) continue;
    std::size_t slot = entry.hash & mask_;
    while (slots_[slot].index != 0) slot = (slot + 1) & mask_;
    slots_[slot] = entry;
  }
}

}  // namespace tputil
