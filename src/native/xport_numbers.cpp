#include "native/xport_numbers.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace tputil {
namespace {

void StoreBigEndian(std::uint64_t word, unsigned char* to) {
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  std::memcpy(to, &word, sizeof word);
}

}  // namespace

void XportNumber(double value, unsigned char* to) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const std::uint64_t sign = bits >> 63;
  if (bits >> 48 == 0xFFFF) {
    // A missing value: its letter in the first byte, ".Z" (0xD2 inverted) as "_".
    const auto letter = static_cast<unsigned char>(~(bits >> 40));
    std::memset(to, 0, 8);
    to[0] = letter == 0xD2 ? 0x6D : letter;
    return;
  }
  const int exponent = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
  if (exponent < -260) {
    std::memset(to, 0, 8);
    return;
  }
  if (exponent > 248) {
    std::memset(to + 1, 0xFF, 7);
    to[0] = static_cast<unsigned char>(0x7F | sign << 7);
    return;
  }
  // The fraction with its leading 1, shifted by what a power of 2 is more
  // than a power of 16; the exponent of 16 counted from the fraction's
  // fourth bit, which the leading 1 lands on.
  const int shift = exponent & 3;
  const std::uint64_t fraction = ((bits & 0xFFFFFFFFFFFFFu) | std::uint64_t{1} << 52) << shift;
  const auto power = static_cast<std::uint64_t>((exponent >> 2) + 65);
  StoreBigEndian((power | sign << 7) << 56 | fraction, to);
}

readstat_error_t WriteXportDouble(void* row, const readstat_variable_t*, double value) {
  XportNumber(value, static_cast<unsigned char*>(row));
  return READSTAT_OK;
}

}  // namespace tputil
