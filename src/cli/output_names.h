// The files a command-line run writes, checked together before any of them
// is opened, so that a run that is refused has changed no file. Names are
// taken exactly as written, as the shell hands them over.
#pragma once

#include <string>
#include <vector>

namespace tputil {

struct NamedFile {
  std::string name;
  std::string role;  // what the file is, for a message: "the R program"
};

// A BatchError for the first output that is one of the files the run reads
// under any name (links included), is a folder, or is a file another output
// names too; nothing when every output can be written.
void RefuseOutputs(const std::vector<NamedFile>& outputs, const std::vector<NamedFile>& inputs);

// The files a run reads: the database, and the memo file beside it when
// there is one, which no output may be either.
std::vector<NamedFile> ReadFiles(const std::string& database);

// A BatchError when standard output is one of `inputs` (`>> X.DBF`).
void RefuseStandardOutput(const std::vector<NamedFile>& inputs);

// Whether `name`, exactly as written, is a folder (or a link to one).
bool IsFolder(const std::string& name);

}  // namespace tputil
