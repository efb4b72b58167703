// A file that goes with a database: the same name with another extension,
// in the same folder, in any letter case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tputil {

// The regular file named like `database` with `extension` (".DBT") in
// place of its own, found whatever the letter case (the name as written
// wins); none when there is no such regular file, so that a folder or a
// FIFO of that name is never opened.
std::optional<std::string> FileBeside(const std::string& database, std::string_view extension);

}  // namespace tputil
