// The database as a file a statistics package opens itself: CSV, an SPSS
// system file, a Stata file or a SAS transport file, from the command line.
#pragma once

#include <string>

#include "cli/command_line.h"
#include "io/clock.h"

namespace tputil {

// Exit status 0 when the file is written, 1 after one line on standard
// error saying what failed. What was written and what was made missing
// goes to standard error too; `clock` paces the progress line.
int RunNativeExport(const CommandLine& line, Clock& clock);

// The output's name when none is given: the database's own name up to its
// first ".", with the extension of `mode`'s format, in the current folder.
std::string DefaultNativeOutput(CommandLine::Mode mode, const std::string& database);

}  // namespace tputil
