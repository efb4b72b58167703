// Start-up: the console made ready, the hand-over file taken over, the title
// screen and the configuration file, then the database opened or chosen.
#pragma once

#include "console/console.h"
#include "shell/program_state.h"

namespace tputil {

void StartUp(Console& console, ProgramState& state);

// The title screen, the reading of tp.ini and the pause after it.
void ShowTitleAndReadConfiguration(Console& console);

}  // namespace tputil
