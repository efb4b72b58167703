// The hand-over to a sibling module of the package: the open database's
// name left in "pass.ace", and the module started in this program's place.
#pragma once

#include <string_view>

#include "console/console.h"
#include "dbf/database.h"
#include "io/recovery.h"

namespace tputil {

// Where a module leaves the open database's name for the next, and where
// start-up looks for one.
inline constexpr const char* kHandOverFile = "pass.ace";

// Never returns: either module `module` runs in place of this program, or
// the user cancels after a failed start and the program restarts.
[[noreturn]] void SwapToModule(Console& console, RecoveryPoints& recovery, const DatabaseState& database,
                              std::string_view module);

}  // namespace tputil
