/*
 * Appends levels, dictionary indices and booleans to a page's bytes. Hybrid walks the values once,
 * choosing at each step between a repeated run and a stretch of packed groups; the lowest bit of
 * the header varint tells them apart, 0 for a run and 1 for packed groups.
 */
#include "native/parquet_encoding.h"

#include <algorithm>

namespace tputil {
namespace {

// Seven bits a byte, lowest first, the high bit set while more follow: 300 becomes AC 02 in hex.
void AppendVarint(std::string& out, std::uint64_t value) {
  while (value >= 0x80) {
    out += static_cast<char>((value & 0x7F) | 0x80);
    value >>= 7;
  }
  out += static_cast<char>(value);
}

// A bit-packed run of at most 63 groups keeps its header to one byte.
constexpr std::size_t kMostGroups = 63;
constexpr std::size_t kShortestRun = 8;

// Counts equal values from `at`, which must be a valid index, and stops at `enough`, so that a
// probe for a short run never scans a long one.
template <typename Value>
std::size_t RunAt(const std::vector<Value>& values, std::size_t at, std::size_t enough) {
  std::size_t end = at + 1;
  while (end < values.size() && end - at < enough && values[end] == values[at]) ++end;
  return end - at;
}

// Ten values of 3 bits make 2 groups: header 5, then 16 values in 6 bytes. Eight values fill whole
// bytes, so no bits stay pending at the end. A value wider than `bitWidth` would spill into the
// next.
template <typename Value>
void AppendPacked(std::string& out, const std::vector<Value>& values, std::size_t from, std::size_t to, int bitWidth) {
  const std::size_t groups = (to - from + 7) / 8;
  AppendVarint(out, (groups << 1) | 1);
  std::uint64_t pending = 0;
  int bits = 0;
  for (std::size_t i = from; i < from + groups * 8; ++i) {
    const std::uint64_t value = i < to ? static_cast<std::uint64_t>(values[i]) : 0;
    pending |= value << bits;
    bits += bitWidth;
    while (bits >= 8) {
      out += static_cast<char>(pending & 0xFF);
      pending >>= 8;
      bits -= 8;
    }
  }
}

template <typename Value>
void Hybrid(std::string& out, const std::vector<Value>& values, int bitWidth) {
  const std::size_t valueBytes = static_cast<std::size_t>(bitWidth + 7) / 8;
  std::size_t at = 0;
  while (at < values.size()) {
    std::size_t run = RunAt(values, at, kShortestRun);
    if (run >= kShortestRun) {
      run = RunAt(values, at, values.size());
      AppendVarint(out, run << 1);
      const auto value = static_cast<std::uint32_t>(values[at]);
      for (std::size_t b = 0; b < valueBytes; ++b) out += static_cast<char>((value >> (8 * b)) & 0xFF);
      at += run;
      continue;
    }
    // Groups of 8 until a long run begins at a group's start.
    const std::size_t from = at;
    std::size_t groups = 0;
    // Only the last group of all can be short, so padding never falls between values. A 1 and then
    // twenty 0s give one packed group holding the 1 and seven 0s, then a run of 13.
    while (at < values.size() && groups < kMostGroups &&
           (at == from || RunAt(values, at, kShortestRun) < kShortestRun)) {
      at = std::min(at + 8, values.size());
      ++groups;
    }
    AppendPacked(out, values, from, at, bitWidth);
  }
}

}  // namespace

void AppendHybrid(std::string& out, const std::vector<std::uint8_t>& values, int bitWidth) {
  Hybrid(out, values, bitWidth);
}

void AppendHybrid(std::string& out, const std::vector<std::uint32_t>& values, int bitWidth) {
  Hybrid(out, values, bitWidth);
}

// The last byte is filled up with 0s: 1, 0, 1, 1 becomes 0D in hex.
void AppendBits(std::string& out, const std::vector<std::uint8_t>& values) {
  for (std::size_t at = 0; at < values.size(); at += 8) {
    unsigned byte = 0;
    for (std::size_t b = 0; b < 8 && at + b < values.size(); ++b) byte |= (values[at + b] & 1u) << b;
    out += static_cast<char>(byte);
  }
}

}  // namespace tputil
