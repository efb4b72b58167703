// The whole program: start-up, the main loop, and where failures land.
#pragma once

#include <string>

#include "console/console.h"

namespace tputil {

struct ProgramOutcome {
  int status = 0;
  // For standard error once the terminal is restored; empty for none.
  std::string report;
  // The signal that ended the program, 0 for none: raised again at its
  // default once the terminal is restored, so the program ends as it would.
  int signal = 0;
};

// Runs until choice 99, the answer E, the end of a headless script, a signal,
// or a failure while no recovery point is installed. Restarts run inside.
ProgramOutcome RunProgram(Console& console);

}  // namespace tputil
