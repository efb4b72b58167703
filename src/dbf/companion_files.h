// The files that go with a database: its memo file beside it, NAME.DBT (or
// NAME.FPT), found in any letter case as every file name is.
#pragma once

#include <optional>
#include <string>

namespace tputil {

// The memo file beside the database at host path `database`: the name as
// written first, else one that differs from it in letter case alone; none
// when there is no such file.
std::optional<std::string> MemoFileBeside(const std::string& database);

}  // namespace tputil
