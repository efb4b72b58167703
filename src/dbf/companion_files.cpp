/*
 * Tries the memo extensions in turn, .DBT before .FPT, and returns the first file FileBeside
 * finds.
 */
#include "dbf/companion_files.h"

#include "dbf/file_beside.h"

namespace tputil {

std::optional<std::string> MemoFileBeside(const std::string& database) {
  for (const char* extension : {".DBT", ".FPT"}) {
    if (std::optional<std::string> found = FileBeside(database, extension)) return found;
  }
  return std::nullopt;
}

}  // namespace tputil
