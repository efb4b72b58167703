// Menu choice 4: the structure of the open database on the screen, with a
// copy on the printer or in a file.
#pragma once

#include "console/console.h"
#include "dbf/database.h"
#include "io/recovery.h"

namespace tputil {

// Asks for the destination and lists the file name, the record count, one
// line per field and the record width. A listing file stays open on
// channel 3 until the next user of that channel closes it.
void DisplayStructure(Console& console, RecoveryPoints& recovery, Database& database);

}  // namespace tputil
