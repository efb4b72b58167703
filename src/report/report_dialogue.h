// Menu choice 3: a columnar report of chosen fields, to the printer or to a
// text file, after a dialogue that gathers where to, which records, which
// fields and how the pages look.
#pragma once

#include "console/console.h"
#include "dbf/database.h"
#include "io/recovery.h"
#include "io/settings.h"

namespace tputil {

// Runs the dialogue and then the report; returns to the menu when the report
// is done or abandoned. A failure before the report's first page (or before
// its file is open) starts the dialogue again from the destination screen.
void PrintReport(Console& console, RecoveryPoints& recovery, const ProgramSettings& program, Database& database);

}  // namespace tputil
