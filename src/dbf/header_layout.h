// Where the facts of a dBase file stand: the 32-byte header block at the
// start of the file, then one descriptor for each field (32 bytes; 48 in
// the level-7 form), a terminator byte, and in the Visual FoxPro forms a
// 263-byte backlink to the database container. Every offset is named here
// and read nowhere else. Numbers are little-endian and unsigned unless a
// name says otherwise.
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
inline constexpr Bytes kTableFlags{28, 1};      // Visual FoxPro: 0x02 a memo file, 0x04 part of a database container
inline constexpr Bytes kLanguageDriver{29, 1};  // which code page the text is in, where the writer said
// The level-7 form follows the first block with the name of its language
// driver and 4 reserved bytes, before the first descriptor.
inline constexpr Bytes kDriverName{32, 32};
inline constexpr std::size_t kLevel7Length = 68;
}  // namespace header

namespace descriptor {
inline constexpr std::size_t kLength = 32;
inline constexpr Bytes kName{0, 10};  // padded with NULs; byte 10 is a NUL too
inline constexpr Bytes kType{11, 1};
inline constexpr Bytes kOffset{12, 4};  // Visual FoxPro: where the field begins in the record, its flag byte at 0
inline constexpr Bytes kWidth{16, 1};
inline constexpr Bytes kDecimals{17, 1};
inline constexpr Bytes kFlags{18, 1};  // Visual FoxPro: the FieldFlag bits
}  // namespace descriptor

// Visual FoxPro's field flags.
namespace field_flag {
inline constexpr unsigned kSystem = 0x01;    // hidden, as _NullFlags is
inline constexpr unsigned kNullable = 0x02;  // has a bit in _NullFlags
inline constexpr unsigned kBinary = 0x04;    // bytes, not text, for C, M, V
}  // namespace field_flag

// The level-7 form's descriptors.
namespace descriptor7 {
inline constexpr std::size_t kLength = 48;
inline constexpr Bytes kName{0, 32};
inline constexpr Bytes kType{32, 1};
inline constexpr Bytes kWidth{33, 1};
inline constexpr Bytes kDecimals{34, 1};
}  // namespace descriptor7

// After the terminator of the Visual FoxPro field list.
inline constexpr std::size_t kBacklinkLength = 263;

// The memo files. dBase: block 0 is the header; a dBase IV file states its
// block size, and each memo opens with a mark and its length (the mark's 8
// bytes counted in it). FoxPro: numbers are big-endian; each memo opens with
// its type and its length (the 8 bytes not counted).
namespace dbt {
inline constexpr std::int64_t kLevel3BlockSize = 512;
inline constexpr Bytes kBlockSize{20, 2};
inline constexpr std::string_view kLevel4Mark{"\xFF\xFF\x08\x00", 4};
inline constexpr Bytes kLevel4Length{4, 4};
inline constexpr std::size_t kLevel4Head = 8;
}  // namespace dbt

namespace fpt {
inline constexpr Bytes kBlockSize{6, 2};  // big-endian
inline constexpr Bytes kType{0, 4};       // big-endian: 0 picture, 1 text, 2 object
inline constexpr Bytes kLength{4, 4};     // big-endian
inline constexpr std::size_t kHead = 8;
}  // namespace fpt

// The unsigned number stored at `bytes` of `block`, which must be long enough.
inline std::int64_t Number(std::string_view block, Bytes bytes) {
  std::int64_t value = 0;
  for (std::size_t i = bytes.length; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(block[bytes.at + i]);
  return value;
}

// The same stored big-endian, as FoxPro's memo files store them.
inline std::int64_t BigEndianNumber(std::string_view block, Bytes bytes) {
  std::int64_t value = 0;
  for (std::size_t i = 0; i < bytes.length; ++i) value = (value << 8) | static_cast<unsigned char>(block[bytes.at + i]);
  return value;
}

// The text at `bytes` of `block` up to its first NUL.
inline std::string Text(std::string_view block, Bytes bytes) {
  const std::string_view text = block.substr(bytes.at, bytes.length);
  return std::string(text.substr(0, text.find('\0')));
}

}  // namespace tputil::dbf_layout
