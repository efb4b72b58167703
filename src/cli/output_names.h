// The files a command-line run writes, checked together before any of them
// is opened, so that a run that is refused has changed no file. Names are
// taken exactly as written, as the shell hands them over.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tputil {

struct PlannedOutput {
  std::string name;
  std::string role;  // what the file is, for a message: "the R program"
};

// Why the outputs cannot be written: the file, and what is wrong with it.
struct OutputRefusal {
  std::string file;
  std::string what;
};

// The first output that is the database under any name (links included),
// is a folder, or is a file another output names too; nothing when every
// output can be written.
std::optional<OutputRefusal> RefuseOutputs(const std::vector<PlannedOutput>& outputs, const std::string& database);

// Whether `name`, exactly as written, is a folder (or a link to one).
bool IsFolder(const std::string& name);

}  // namespace tputil
