// The main screen: the status line of the open database and an overview of
// its first 24 fields, closed by a bar.
#pragma once

#include "console/console.h"
#include "dbf/database.h"

namespace tputil {

void DrawMainScreen(Console& console, const Database& database);

}  // namespace tputil
