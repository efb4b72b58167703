// Start-up: the console made ready, the hand-over file taken over, the title
// screen and the configuration file, then the database opened or chosen.
#pragma once

#include <string>

#include "console/console.h"
#include "shell/program_state.h"

namespace tputil {

// `named`, when not empty, is opened as a handed-over name is, in place of
// any name the hand-over file brings (which is still taken and deleted).
void StartUp(Console& console, ProgramState& state, const std::string& named = {});

// The title screen, the reading of tp.ini and the pause after it.
void ShowTitleAndReadConfiguration(Console& console, ProgramState& state);

}  // namespace tputil
