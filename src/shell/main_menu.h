// The main menu: its lines, the choice and its refusals.
#pragma once

#include "console/console.h"
#include "console/recovery.h"
#include "dbf/database.h"

namespace tputil {

// Choice 1 to 5, or 90 for the help viewer; the refused choices are asked
// again. Choices 91 to 99 are taken here and never returned: 99 ends the
// program, the others hand over to a sibling module.
int RunMainMenu(Console& console, RecoveryPoints& recovery, const DatabaseState& database);

}  // namespace tputil
