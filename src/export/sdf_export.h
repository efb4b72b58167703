// Menu choice 2: the open database as an SDF file, one line per record with
// every field at its fixed place, optionally with a description of the line.
#pragma once

#include "console/console.h"
#include "dbf/database.h"
#include "io/recovery.h"

namespace tputil {

// Asks for the file name, offers the layout description, then writes every
// record, deleted ones included, without its deletion flag and followed by
// CR LF. Both output files are closed at the end.
void ExportSdf(Console& console, RecoveryPoints& recovery, Database& database);

}  // namespace tputil
