/*
 * Supplies whole databases to tests: the demo set, made by running the sample program, and real
 * files from a folder named in the environment. Without that folder the lists come back empty
 * rather than failing, so a caller must be ready for no files.
 */
#include "support/demo_databases.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "support/command_run.h"

namespace tputil::testing {

void WriteDemoDatabases(const std::filesystem::path& folder) {
  const CommandResult run = RunCommand({TPUTIL_MAKE_SAMPLES, folder.string()});
  if (run.status != 0) throw std::runtime_error("make_samples failed: " + run.errors);
}

std::vector<std::string> DemoDatabaseNames() { return {"STAFF.DBF", "CUSTOMER.DBF", "SURVEY.DBF", "NOTES.DBF", "SALES.DBF"}; }

std::vector<std::filesystem::path> RealDatabases(const std::vector<std::string>& names) {
  std::vector<std::filesystem::path> found;
  const char* dir = std::getenv("TPUTIL_REAL_DBF_DIR");
  if (!dir || !*dir) return found;
  for (const std::string& name : names) {
    const std::filesystem::path path = std::filesystem::path(dir) / name;
    // A name that is missing from the folder is passed over, so the result can be shorter than
    // `names`.
    if (std::filesystem::is_regular_file(path)) found.push_back(path);
  }
  return found;
}

// The files of the cache the menu reads too; the other forms of the family
// are for the family reader's own tests.
static bool IsDbaseIII(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // An empty or unreadable file gives end-of-file here, which matches neither version.
  const int version = in.get();
  return version == 0x03 || version == 0x83;
}

std::vector<std::filesystem::path> AllRealDatabases() {
  std::vector<std::filesystem::path> found;
  const char* dir = std::getenv("TPUTIL_REAL_DBF_DIR");
  if (!dir || !*dir || !std::filesystem::is_directory(dir)) return found;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string extension = entry.path().extension().string();
    // The cast matters: tolower is undefined for a negative char, which a non-ASCII extension can
    // hold.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (entry.is_regular_file() && extension == ".dbf" && IsDbaseIII(entry.path())) found.push_back(entry.path());
  }
  // A directory is listed in no particular order; sorting keeps runs comparable.
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace tputil::testing
