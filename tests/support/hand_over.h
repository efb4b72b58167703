// A database in a test folder, named in the hand-over file as a sibling
// module leaves it, so that start-up opens it without asking.
#pragma once

#include <string>

#include "support/dbf_builder.h"
#include "support/temp_dir.h"

namespace tputil::testing {

inline void HandOverDatabase(const TempDir& dir, const DbfBuilder& database, const std::string& name = "STAFF.DBF") {
  database.WriteTo(dir / name);
  dir.Write("pass.ace", name + "\r\n");
}

}  // namespace tputil::testing
