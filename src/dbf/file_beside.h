// A file that goes with a database: the same name with another extension,
// in the same folder, in any letter case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tputil {

// The file named like `database` with `extension` (".DBT") in place of its
// own, found whatever the letter case (the name as written wins); none when
// there is no such file. It may be a folder or a FIFO: IsRegularFile says.
std::optional<std::string> FileBeside(const std::string& database, std::string_view extension);

bool IsRegularFile(const std::string& path);

// The memo file beside `database` whichever layout it has: NAME.DBT, else
// NAME.FPT; none when there is neither. No output may be made over it.
std::optional<std::string> MemoFileBeside(const std::string& database);

}  // namespace tputil
