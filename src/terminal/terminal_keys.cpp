#include "terminal/terminal_keys.h"

#include <array>
#include <utility>

#include "io/cp437.h"
#include "terminal/curses_api.h"

namespace tputil {
namespace {

constexpr int kShiftTab = 15;
constexpr int kKeypadCentre = 76;

// Curses key codes and the PC scan codes of the same keys; the keypad's
// corner and centre keys stand for the cursor keys printed on them.
constexpr std::array<std::pair<int, int>, 16> kScanCodes = {{
    {KEY_HOME, keys::kHome},    {KEY_A1, keys::kHome},     {KEY_UP, keys::kUp},
    {KEY_PPAGE, keys::kPageUp}, {KEY_A3, keys::kPageUp},   {KEY_LEFT, keys::kLeft},
    {KEY_B2, kKeypadCentre},    {KEY_RIGHT, keys::kRight}, {KEY_END, keys::kEnd},
    {KEY_C1, keys::kEnd},       {KEY_DOWN, keys::kDown},   {KEY_NPAGE, keys::kPageDown},
    {KEY_C3, keys::kPageDown},  {KEY_IC, keys::kInsert},   {KEY_DC, keys::kDelete},
    {KEY_BTAB, kShiftTab},
}};

std::optional<PcKey> FromKeyCode(int code) {
  if (code == KEY_ENTER) return CharacterKey(keys::kEnter);
  if (code == KEY_BACKSPACE) return CharacterKey(keys::kBackspace);
  if (code >= KEY_F(1) && code <= KEY_F(10)) return ExtendedKey(keys::kF1 + (code - KEY_F(1)));
  for (const auto& [curses, scan] : kScanCodes) {
    if (curses == code) return ExtendedKey(scan);
  }
  return std::nullopt;
}

}  // namespace

std::optional<PcKey> PcKeyFromCurses(bool is_key_code, std::uint32_t code) {
  if (is_key_code) return FromKeyCode(static_cast<int>(code));
  // Enter arrives as CR, or as LF where the terminal maps it; Backspace as
  // BS or DEL depending on the terminal's settings.
  if (code == '\r' || code == '\n') return CharacterKey(keys::kEnter);
  if (code == 8 || code == 127) return CharacterKey(keys::kBackspace);
  if (code == 0) return std::nullopt;
  if (code < 32) return CharacterKey(static_cast<char>(code));
  if (auto byte = Cp437FromUnicode(static_cast<char32_t>(code))) return CharacterKey(static_cast<char>(*byte));
  return std::nullopt;
}

}  // namespace tputil
