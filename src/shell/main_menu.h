// The main menu: its lines, the choice, its refusals, and what each choice
// starts.
#pragma once

#include "console/console.h"
#include "shell/program_state.h"

namespace tputil {

// Draws the menu below the main screen, asks for a choice until one is
// accepted, and runs it: a feature returns here when done, choice 99 ends the
// program and the sibling modules' choices never return. A choice that is not
// on the menu, or needs a database while none is open, is refused.
void RunMainMenu(Console& console, ProgramState& state);

}  // namespace tputil
