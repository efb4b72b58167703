#include "support/demo_databases.h"

#include <cstdlib>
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
    if (std::filesystem::is_regular_file(path)) found.push_back(path);
  }
  return found;
}

}  // namespace tputil::testing
