// The main screen: the status line of the open database and an overview of
// its first 24 fields, closed by a bar.
#pragma once

#include "console/console.h"
#include "dbf/database.h"

namespace tputil {

// Also completes the field layout (start columns, record width, read base)
// that every record read relies on.
void DrawMainScreen(Console& console, Database& database);

}  // namespace tputil
