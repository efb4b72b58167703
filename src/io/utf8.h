// Decoding UTF-8, strictly: only well-formed sequences are characters, so an
// overlong form, a surrogate or a value past U+10FFFF is never read as one.
// What is not UTF-8 is left to the caller, which takes such bytes as bytes of
// the PC character set.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tputil {

struct Utf8Character {
  enum class Kind {
    kWhole,       // `code` is the character of the first `length` bytes
    kIncomplete,  // the bytes begin a well-formed sequence that needs more bytes
    kInvalid,     // the first byte begins no well-formed sequence
  };
  Kind kind;
  char32_t code = 0;
  std::size_t length = 0;
};

// The character at the front of `bytes`, which must not be empty.
Utf8Character DecodeUtf8Character(std::string_view bytes);

// The code points of `bytes`, or nothing when they are not all well-formed UTF-8.
std::optional<std::u32string> DecodeUtf8(std::string_view bytes);

}  // namespace tputil
