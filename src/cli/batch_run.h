// What every command-line run shares: the database opened as the menu opens
// it, and the two runs that only list, the structure and the code pages.
#pragma once

#include <memory>
#include <string>

#include "cli/command_line.h"
#include "dbf/database.h"
#include "io/block_file.h"
#include "io/clock.h"

namespace tputil {

struct OpenedDatabase {
  std::unique_ptr<BlockFile> file;
  Database database;
};

// Opens and loads the database as the menu does, its name taken as
// written; a BatchError or a Failure says why it cannot.
OpenedDatabase OpenForBatch(const std::string& name);

// The structure listing to --output or standard output: exit status 0, or
// 1 after one line on standard error.
int RunStructureListing(const CommandLine& line);

// The code pages --encoding takes, a line each, on standard output.
int RunEncodingList(const CommandLine& line);

// Whether `mode` does its work with no screen, writing files, standard
// output and standard error only.
bool IsBatchMode(CommandLine::Mode mode);

// The batch work `line` asks for: its exit status. `clock` dates the reader
// programs and paces the progress line.
int RunBatchMode(const CommandLine& line, Clock& clock);

}  // namespace tputil
