// The 8x8 glyphs of the graphics screen's text: printable ASCII and the
// four arrows of the PC character set (codes 24 to 27). A byte without a
// glyph of its own is drawn as an empty box.
#pragma once

#include <array>
#include <cstdint>

namespace tputil {

// Eight rows, top first; the leftmost pixel of a row is its highest bit.
using Glyph = std::array<std::uint8_t, 8>;

const Glyph& GlyphOf(std::uint8_t character);

}  // namespace tputil
