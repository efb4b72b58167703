/*
 * Both questions show the cursor and then take keys from WaitKey until one settles the answer,
 * with Esc giving an empty optional. A key of more than one byte is passed over by the yes-or-no
 * question, while the number question refuses it with a tone. The number is kept as text beside
 * its echo, so each change to one must be matched on the screen.
 */
#include "report/keyed_answers.h"

#include "io/numbers.h"
#include "console/sound_cue.h"

namespace tputil {
namespace {

constexpr char kCtrlE = 5;

// One column back from the cursor, onto the end of the row above when the
// echo has just wrapped.
void StepBack(Console& console) {
  if (console.Column() > 1) {
    console.Locate(console.Row(), console.Column() - 1);
  } else if (console.Row() > 1) {
    console.Locate(console.Row() - 1, ScreenModel::kColumns);
  }
}

}  // namespace

std::optional<bool> AskYesNo(Console& console) {
  console.ShowCursor();
  for (;;) {
    const PcKey key = console.WaitKey();
    if (key.size() != 1) continue;
    switch (key[0]) {
      case 'Y':
      case 'y':
      case kCtrlE:
        console.PrintLine("YES");
        return true;
      case 'N':
      case 'n':
        console.PrintLine("NO");
        return false;
      case keys::kEscape:
        return std::nullopt;
      default:
        break;
    }
  }
}

std::optional<std::string> ReadKeyedNumber(Console& console, int maxDigits, int maxValue, bool zeroAllowed) {
  console.ShowCursor();
  std::string digits;
  for (;;) {
    const PcKey key = console.WaitKey();
    const char c = key.size() == 1 ? key[0] : '\0';
    if (c == keys::kEscape) return std::nullopt;
    if (c >= '0' && c <= '9' && static_cast<int>(digits.size()) < maxDigits) {
      console.Print(std::string_view(&c, 1));
      digits += c;
    } else if (c == keys::kEnter) {
      const double value = NumericValue(digits);
      // The limit is checked only at Enter: with `maxValue` 40, "45" can be typed, is refused
      // here, and Backspace then leaves "4", which passes.
      if (value <= maxValue && (zeroAllowed || value >= 1)) return digits;
      console.PlayCue(cues::kRefusedKey);
    } else if (c == keys::kBackspace && !digits.empty()) {
      // Printing the blank moves the cursor on again, hence the second step back.
      StepBack(console);
      console.Print(" ");
      StepBack(console);
      digits.pop_back();
    } else {
      console.PlayCue(cues::kRefusedKey);
    }
  }
}

}  // namespace tputil
