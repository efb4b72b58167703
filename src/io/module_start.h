// Starting a sibling module: its program file is looked up in the current
// folder by the module's name in any letter case, and run in place of this
// process, with no arguments, no shell and the same environment.
#pragma once

#include <string>
#include <string_view>

namespace tputil {

// The path of module `module`'s program file ("./MURKO"). A missing file
// raises file-not-found, one that cannot be run permission-denied, both
// with `place`.
std::string ModuleProgram(std::string_view module, int place);

// Runs `path` in place of this process. Returns only when the system
// refuses, with the errno value.
int ReplaceProcess(const std::string& path);

}  // namespace tputil
