// The answers the report takes key by key instead of as typed lines: a
// single-key yes or no, and a number typed digit by digit within bounds.
// Esc at either abandons the whole report: the answer is then empty and the
// caller goes back to the main menu.
#pragma once

#include <optional>
#include <string>

#include "console/console.h"

namespace tputil {

// Y, y or Ctrl+E print "YES", N or n print "NO", each with a line end;
// every other key is ignored. Empty for Esc, which prints nothing.
std::optional<bool> AskYesNo(Console& console);

// The digits typed, echoed at the cursor, until Enter accepts them: at most
// `maxDigits`, their value at most `maxValue` and, unless `zeroAllowed`, at
// least 1. A refused key or value sounds the tone and leaves the digits for
// editing. No line end follows. Empty for Esc.
std::optional<std::string> ReadKeyedNumber(Console& console, int maxDigits, int maxValue, bool zeroAllowed);

}  // namespace tputil
