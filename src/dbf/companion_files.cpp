#include "dbf/companion_files.h"

#include <sys/stat.h>

#include "io/file_names.h"

namespace tputil {

std::optional<std::string> MemoFileBeside(const std::string& database) {
  const auto slash = database.find_last_of('/');
  const auto dot = database.find_last_of('.');
  const std::string stem =
      dot == std::string::npos || (slash != std::string::npos && dot < slash) ? database : database.substr(0, dot);
  for (const char* extension : {".DBT", ".FPT"}) {
    const std::string found = ResolveSystemPath(stem + extension);
    struct stat info;
    if (::stat(found.c_str(), &info) == 0) return found;
  }
  return std::nullopt;
}

}  // namespace tputil
