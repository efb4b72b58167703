// The distinct texts of a column chunk, each with its index, kept as the
// plain values of the dictionary page they become.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tputil {

class TextDictionary {
 public:
  TextDictionary();

  // The index of `text`, added at the end when it is new (`added` says so);
  // nothing when adding it would take the dictionary past kMostBytes.
  std::optional<std::uint32_t> IndexOf(std::string_view text, bool& added);

  std::uint32_t size() const { return static_cast<std::uint32_t>(starts_.size()); }
  // Each text as a 4-byte length and its bytes.
  const std::string& plain() const { return plain_; }
  void Clear();

  // A page of about this is as large as a dictionary is worth; past it the
  // values are written as they are.
  static constexpr std::size_t kMostBytes = 1 << 20;

 private:
  // An entry's place in the table: its index plus 1 (0 for a free slot) and
  // the low bits of its text's hash, which place it and spare most
  // comparisons of texts that only share a run of slots.
  struct Slot {
    std::uint32_t index = 0;
    std::uint32_t hash = 0;
  };

  std::string_view Entry(std::uint32_t index) const;
  void Grow();

  std::string plain_;
  std::vector<std::uint32_t> starts_;  // of each text's bytes in plain_
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
};

}  // namespace tputil
