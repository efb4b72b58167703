// The byte layouts of Parquet's value encodings that the writer uses: plain
// little-endian values, and the hybrid of run lengths and bit packing that
// holds definition levels and dictionary indices.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tputil {

static_assert(std::endian::native == std::endian::little, "plain values go out in the machine's byte order");

// Bits for values up to `largest`.
inline int BitWidthOf(std::uint32_t largest) { return std::bit_width(largest); }

template <typename Value>
void AppendPlain(std::string& out, Value value) {
  char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  out.append(bytes, sizeof value);
}

// `values` of `bitWidth` bits each, appended to `out`: a run of 8 or more
// equal values as one count and value, the rest bit-packed in groups of 8
// (the last group padded with 0s). No length before them.
void AppendHybrid(std::string& out, const std::vector<std::uint8_t>& values, int bitWidth);
void AppendHybrid(std::string& out, const std::vector<std::uint32_t>& values, int bitWidth);

// Truth values one bit each, the first in the lowest bit: plain booleans.
void AppendBits(std::string& out, const std::vector<std::uint8_t>& values);

}  // namespace tputil
