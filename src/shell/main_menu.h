// The main menu: its lines, the choice and its refusals.
#pragma once

#include "console/console.h"
#include "dbf/database.h"

namespace tputil {

// Choice 1 to 5, or 90 for the help menu and for every sibling module (91 to
// 98): neither is built yet, so they only bring the main screen back. Refused
// choices are asked again on their row; 99 clears the screen and ends the
// program.
int RunMainMenu(Console& console, const DatabaseState& database);

}  // namespace tputil
