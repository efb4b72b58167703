/*
 * Finds companion files of a database by swapping the extension on its host path, resolving the
 * name and asking stat whether it exists.
 */
#include "dbf/file_beside.h"

#include <sys/stat.h>

#include "io/file_names.h"

namespace tputil {

std::optional<std::string> FileBeside(const std::string& database, std::string_view extension) {
  const std::string path = ToHostPath(database);
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  // A dot in a folder name is no extension: "data.v2/SALES" becomes "data.v2/SALES.DBT", not
  // "data.DBT".
  const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string found = ResolveSystemPath((has_extension ? path.substr(0, dot) : path) + std::string(extension));
  struct stat info;
  if (::stat(found.c_str(), &info) != 0) return std::nullopt;
  return found;
}

bool IsRegularFile(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<std::string> MemoFileBeside(const std::string& database) {
  if (auto memo = FileBeside(database, ".DBT")) return memo;
  return FileBeside(database, ".FPT");
}

}  // namespace tputil
