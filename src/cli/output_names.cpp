#include "cli/output_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "cli/batch_error.h"
#include "dbf/file_beside.h"

namespace tputil {
namespace {

// The name with its existing folders and links resolved, for names of
// files that may not exist yet: "./a/../x.txt" and "x.txt" are one name.
std::filesystem::path Resolved(const std::string& name) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::weakly_canonical(name, error);
  return error ? std::filesystem::path(name).lexically_normal() : path;
}

// Whether the two names lead to one file: one existing file, hard links
// included, or one path for a file still to be made.
bool SameFile(const std::string& name, const std::string& other) {
  struct stat a;
  struct stat b;
  const bool a_exists = ::stat(name.c_str(), &a) == 0;
  const bool b_exists = ::stat(other.c_str(), &b) == 0;
  if (a_exists && b_exists) return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  if (a_exists != b_exists) return false;
  return Resolved(name) == Resolved(other);
}

}  // namespace

std::vector<NamedFile> ReadFiles(const std::string& database) {
  std::vector<NamedFile> files{{database, "the database being read"}};
  if (const auto memo = MemoFileBeside(database)) files.push_back({*memo, "the memo file of the database"});
  return files;
}

void RefuseStandardOutput(const std::vector<NamedFile>& inputs) {
  struct stat out;
  if (::fstat(STDOUT_FILENO, &out) != 0) return;
  for (const NamedFile& input : inputs) {
    struct stat in;
    if (::stat(input.name.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino) {
      throw BatchError{"standard output", "is " + input.role + "; nothing written"};
    }
  }
}

bool IsFolder(const std::string& name) {
  struct stat info;
  return ::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void RefuseOutputs(const std::vector<NamedFile>& outputs, const std::vector<NamedFile>& inputs) {
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const NamedFile& output = outputs[i];
    for (const NamedFile& input : inputs) {
      if (SameFile(output.name, input.name)) throw BatchError{output.name, "is " + input.role + "; nothing written"};
    }
    if (IsFolder(output.name)) throw BatchError{output.name, "is a folder; nothing written"};
    for (std::size_t j = 0; j < i; ++j) {
      if (SameFile(output.name, outputs[j].name)) {
        throw BatchError{output.name, "would be written twice, as " + output.role + " and as " + outputs[j].role +
                                          "; nothing written"};
      }
    }
  }
}

}  // namespace tputil
