// One character cell of the PC text screen.
#pragma once

#include <cstdint>

namespace tputil {

// The PC colour numbers: 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta,
// 6 brown, 7 light grey, 8-15 the bright forms of 0-7.
struct Colours {
  int foreground = 7;
  int background = 0;
  bool operator==(const Colours&) const = default;
};

inline constexpr Colours kNormal{7, 0};
inline constexpr Colours kReverse{0, 7};
inline constexpr Colours kBright{15, 0};

struct Cell {
  std::uint8_t character = ' ';  // a byte of the PC character set
  std::uint8_t foreground = 7;    // 0-15
  std::uint8_t background = 0;    // 0-7
  bool operator==(const Cell&) const = default;
};

}  // namespace tputil
