// Several databases, or folders of them, converted or checked in one run,
// side by side. Each database has a run of its own (this program again,
// with the same options, in a process of its own), so that one file's
// failure, crash or memory leaves the others alone; what each run says is
// told in the order the databases were given, then a total.
#pragma once

#include <string>
#include <vector>

#include "cli/command_line.h"

namespace tputil {

// Whether `line` names more than one database, or a folder of them.
bool IsManyDatabases(const CommandLine& line);

// A database of the run, and its path inside the folder it was found in
// (its own file name when named itself).
struct GatheredDatabase {
  std::string database;
  std::string relative;
};

// The databases `line` names and those its folders hold, each once, in the
// order given (a folder's sorted); a BatchError for a folder of none.
std::vector<GatheredDatabase> GatherDatabases(const CommandLine& line);

// Exit status 0 when every database was written, 1 when one was not (each
// is named); --check's status is the highest any of its runs gave.
int RunManyDatabases(const CommandLine& line);

}  // namespace tputil
