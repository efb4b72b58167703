// Where the facts of a dBase III file stand: the 32-byte header block at the
// start of the file, then one 32-byte descriptor block for each field. Every
// offset is named here and read nowhere else. Numbers are little-endian and
// unsigned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tputil::dbf_layout {

struct Bytes {
  std::size_t at;
  std::size_t length;
};

namespace header {
inline constexpr Bytes kVersion{0, 1};
inline constexpr Bytes kRecordCount{4, 4};
inline constexpr Bytes kHeaderLength{8, 2};
inline constexpr Bytes kRecordWidth{10, 2};
inline constexpr Bytes kLanguageDriver{29, 1};  // which code page the text is in, where the writer said
}  // namespace header

namespace descriptor {
inline constexpr Bytes kName{0, 10};  // padded with NULs; byte 10 is a NUL too
inline constexpr Bytes kType{11, 1};
inline constexpr Bytes kWidth{16, 1};
inline constexpr Bytes kDecimals{17, 1};
}  // namespace descriptor

// The unsigned number stored at `bytes` of `block`, which must be long enough.
inline std::int64_t Number(std::string_view block, Bytes bytes) {
  std::int64_t value = 0;
  for (std::size_t i = bytes.length; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(block[bytes.at + i]);
  return value;
}

// The text at `bytes` of `block` up to its first NUL.
inline std::string Text(std::string_view block, Bytes bytes) {
  const std::string_view text = block.substr(bytes.at, bytes.length);
  return std::string(text.substr(0, text.find('\0')));
}

}  // namespace tputil::dbf_layout
