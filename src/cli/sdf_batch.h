// The SDF export of the command line, written as the menu writes it, with
// its layout description and the reader programs asked for beside it.
#pragma once

#include "cli/command_line.h"
#include "io/clock.h"

namespace tputil {

// Exit status 0, or 1 after one line on standard error saying what failed.
// `clock` dates the reader programs and paces the progress line.
int RunSdfExport(const CommandLine& line, Clock& clock);

}  // namespace tputil
