// The layout of the SDF line, offered during the export: a table of the
// fields on the screen (copied to the printer), or a description file for
// a SAS-type or a dBase-type reader.
#pragma once

#include "console/console.h"
#include "dbf/database.h"
#include "export/layout_lines.h"
#include "io/recovery.h"

namespace tputil {

// Asks where the description goes and writes it, or returns at once on an
// empty answer. A description file is left open on channel 2; the export
// closes it with the SDF file.
void WriteFormatDescription(Console& console, RecoveryPoints& recovery, const Database& database);

}  // namespace tputil
