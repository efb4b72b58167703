// Whether an output file about to be created is a file the program holds
// open: the database being read, or the SDF file being written. Creating it
// would cut that file to nothing, as the old "file already open" error
// never let happen.
#pragma once

#include <string>

namespace tputil {

// True when both names lead to one existing file, whatever the letter case,
// the "\" or "/" and the links on the way.
bool SameExistingFile(const std::string& name, const std::string& other);

}  // namespace tputil
