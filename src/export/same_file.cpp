/*
 * Compares two names by the files they resolve to; a name that stat cannot examine counts as no
 * match.
 */
#include "export/same_file.h"

#include <sys/stat.h>

#include "console/file_names.h"

namespace tputil {

bool SameExistingFile(const std::string& name, const std::string& other) {
  struct stat first;
  struct stat second;
  if (name.empty() || other.empty()) return false;
  if (::stat(ResolvePath(name).c_str(), &first) != 0 || ::stat(ResolvePath(other).c_str(), &second) != 0) return false;
  // An inode number is unique only within its device.
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace tputil
