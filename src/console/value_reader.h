// Reading a whole number from the keyboard: the prompt, "? ", and an answer
// that must be one number, rounded to a whole one; anything else, a number
// too large for an integer included, is refused with "?Redo from start" and
// asked for again. An empty answer is 0.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"

namespace tputil {

std::int16_t ReadWholeNumber(Console& console, std::string_view prompt);

}  // namespace tputil
