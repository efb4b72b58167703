/*
 * Feeds a table of curses input to PcKeyFromCurses and checks the PC key that comes back. Enter
 * and Backspace each reach the program in three forms, and all three must give one key. Typed
 * characters pass through the PC character set, while cursor and function keys become extended
 * keys.
 */
#include "terminal/terminal_keys.h"

#include <gtest/gtest.h>

#define NCURSES_NOMACROS
#include <curses.h>

namespace tputil {
namespace {

TEST(TerminalKeys, TurnsCursesKeysIntoPcKeys) {
  struct Case {
    // True when code is a KEY_ constant, false when it is a character.
    bool is_key_code;
    std::uint32_t code;
    // Empty when the input has no PC key, such as F11.
    std::optional<PcKey> key;
  } cases[] = {
      {false, 'a', "a"},
      {false, '\r', "\r"},
      {false, '\n', "\r"},
      {true, KEY_ENTER, "\r"},
      {false, 27, "\x1b"},
      {false, 8, "\b"},
      {false, 127, "\b"},
      {true, KEY_BACKSPACE, "\b"},
      {false, 1, "\x01"},  // Ctrl+A
      {false, 26, "\x1a"},
      {false, 0, std::nullopt},
      {false, U'é', "\x82"},  // typed UTF-8 to the PC character set
      {false, U'╔', "\xc9"},
      {false, U'€', std::nullopt},  // no PC glyph
      {true, KEY_F(1), ExtendedKey(59)},
      {true, KEY_F(10), ExtendedKey(68)},
      {true, KEY_F(11), std::nullopt},
      {true, KEY_HOME, ExtendedKey(71)},
      {true, KEY_UP, ExtendedKey(72)},
      {true, KEY_PPAGE, ExtendedKey(73)},
      {true, KEY_LEFT, ExtendedKey(75)},
      {true, KEY_RIGHT, ExtendedKey(77)},
      {true, KEY_END, ExtendedKey(79)},
      {true, KEY_DOWN, ExtendedKey(80)},
      {true, KEY_NPAGE, ExtendedKey(81)},
      {true, KEY_IC, ExtendedKey(82)},
      {true, KEY_DC, ExtendedKey(83)},
      {true, KEY_C3, ExtendedKey(81)},  // keypad PgDn
      {true, KEY_MOUSE, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(PcKeyFromCurses(c.is_key_code, c.code), c.key) << c.code;
}

}  // namespace
}  // namespace tputil
