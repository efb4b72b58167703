// The command line's batch work: the SDF export and the structure listing
// written as the menu writes them, with no screen at all.
#pragma once

#include "cli/command_line.h"
#include "io/clock.h"

namespace tputil {

// Exit status 0, or 1 after one line on standard error saying what failed.
// `clock` dates the reader programs and paces the progress line.
int RunBatch(const CommandLine& line, Clock& clock);

}  // namespace tputil
