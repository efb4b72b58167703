// A database read through to its end for what is wrong in it, writing
// nothing: a line of what the file is, then a line per finding.
#pragma once

#include "cli/command_line.h"

namespace tputil {

// Exit status 0 when nothing was found, 1 when something was, 2 when the
// file cannot be read as a database.
int RunDatabaseCheck(const CommandLine& line);

}  // namespace tputil
