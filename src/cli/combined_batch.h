// Every database of a run written into one dataset, one Parquet file or
// one table of an SQLite file, from the command line: first a column naming
// each record's database, then the fields of them all, matched by name.
// The databases are read one after another in this one process.
#pragma once

#include "cli/command_line.h"
#include "io/clock.h"

namespace tputil {

// Exit status 0 when every database went in; 1 when one could not be read
// (it is named, and the others go in), or when nothing is written: a field
// that holds another kind of value in one database than in another, or a
// failure of the write.
int RunCombinedExport(const CommandLine& line, Clock& clock);

}  // namespace tputil
