// The listing of the files that match a pattern, in columns on the screen.
#pragma once

#include <string_view>

#include "console/console.h"

namespace tputil {

// Prints the names of the files matching `pattern` in columns, each row with
// a line end. No matching file is a file-not-found failure at `place`.
void ListFiles(Console& console, std::string_view pattern, int place);

}  // namespace tputil
