// What curses reads from the keyboard, as PC keys.
#pragma once

#include <cstdint>
#include <optional>

#include "console/pc_key.h"

namespace tputil {

// `code` is a curses key code (KEY_UP, KEY_F(1)...) when `is_key_code`,
// else a typed character. Keys the PC keyboard has no code for give nothing.
std::optional<PcKey> PcKeyFromCurses(bool is_key_code, std::uint32_t code);

}  // namespace tputil
