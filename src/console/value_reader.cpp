/*
 * Repeats the prompt until the answer is usable.
 */
#include "console/value_reader.h"

#include "io/numbers.h"

namespace tputil {

std::int16_t ReadWholeNumber(Console& console, std::string_view prompt) {
  for (;;) {
    console.Print(prompt);
    console.Print("? ");
    const std::string answer = console.ReadValue();
    if (answer.empty()) return 0;
    std::int16_t value = 0;
    // IsNumber goes first, so only numeric text reaches NumericValue; FitsInteger16 then fills
    // `value`.
    if (IsNumber(answer) && FitsInteger16(NumericValue(answer), value)) return value;
    console.PrintLine("?Redo from start");
  }
}

}  // namespace tputil
