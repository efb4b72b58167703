// A database's text into UTF-8 from its code page. Each byte a code page of
// one byte per character does not map becomes U+FFFD, and so does each byte
// that begins no valid character of a code page of several bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tputil {

class TextDecoder {
 public:
  // `codePage` as the C library's converter names it ("CP437", "UTF-8");
  // false from valid() when it converts no code page of that name.
  explicit TextDecoder(const std::string& codePage);

  bool valid() const { return valid_; }
  // Whether bytes 0x01-0x7F are their own UTF-8, as in most code pages.
  bool KeepsAscii() const { return asciiKept_; }

  // `bytes` decoded onto the end of `out`; NUL bytes are dropped. The count
  // of bytes invalid in the code page.
  std::int64_t Decode(std::string_view bytes, std::string& out) const;

  // The bytes of UTF-8 Decode gives for `bytes`.
  std::size_t DecodedLength(std::string_view bytes) const;

 private:
  std::int64_t DecodeSeveral(std::string_view bytes, std::string& out) const;

  bool valid_ = false;
  bool singleByte_ = false;
  bool asciiKept_ = false;  // bytes 0x01-0x7F are their own UTF-8
  std::string name_;
  // For a code page of one byte per character: each byte's UTF-8 and length
  // (0 for NUL), and whether the page maps it.
  std::array<std::array<char, 4>, 256> utf8_{};
  std::array<std::uint8_t, 256> length_{};
  std::array<bool, 256> invalid_{};
};

}  // namespace tputil
