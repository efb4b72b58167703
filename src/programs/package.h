// The statistics packages a reader program is written for, and the limits
// of the packages and their file formats that the programs and the native
// files keep to.
#pragma once

#include <cstddef>

namespace tputil {

enum class ReaderPackage { kPspp, kR, kStata, kSas };

// The most decimals a display format shows (SPSS's F formats; the others
// are given no more).
inline constexpr int kMostDecimals = 16;
// SPSS's F formats are 1 to 40 columns wide.
inline constexpr int kWidestSpssNumber = 40;
// SAS's w. informat and format take at most 32 columns.
inline constexpr int kWidestSasNumber = 32;
// The widest fixed string of a Stata file, in bytes; longer text is a strL,
// whose texts Stata keeps apart from the rows.
inline constexpr std::size_t kLongestStataString = 2045;
// The longest text of an SPSS string variable, in bytes.
inline constexpr std::size_t kLongestSpssText = 32767;
// The longest text of a SAS transport file of version 5, in bytes.
inline constexpr std::size_t kLongestTransportText = 200;
// The largest magnitude of a number written into a transport file: its
// IBM doubles reach 16^63, but ReadStat's conversion writes any number
// from 2^249 on as the largest of them.
inline constexpr double kLargestTransportNumber = 0x1.fffffffffffffp248;

// The longest names each takes.
inline constexpr std::size_t kSpssNameLength = 64;
inline constexpr std::size_t kStataNameLength = 32;
inline constexpr std::size_t kSasNameLength = 32;
inline constexpr std::size_t kTransportNameLength = 8;

}  // namespace tputil
