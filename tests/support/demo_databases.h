// The demo databases of tools/make_samples, and a few dBase files of other
// programs from TPUTIL_REAL_DBF_DIR, for tests that run whole exports.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tputil::testing {

// STAFF, CUSTOMER, SURVEY, NOTES and SALES (.DBF) written into `folder`.
void WriteDemoDatabases(const std::filesystem::path& folder);
std::vector<std::string> DemoDatabaseNames();

// Those of `names` found in TPUTIL_REAL_DBF_DIR, as full paths; none when
// it is not set.
std::vector<std::filesystem::path> RealDatabases(const std::vector<std::string>& names);

// Every .dbf file in TPUTIL_REAL_DBF_DIR, sorted; none when it is not set.
std::vector<std::filesystem::path> AllRealDatabases();

}  // namespace tputil::testing
