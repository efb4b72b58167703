#include "cli/batch_error.h"

#include <cerrno>
#include <cstdio>

#include "io/ascii_text.h"

namespace tputil {

BatchError ErrorOf(const Failure& failure) { return {failure.path(), failure.Description()}; }

void PrintBatchError(const BatchError& error) {
  // What a run wrote to standard output comes before the line that ends it.
  std::fflush(stdout);
  // Names come from the command line and from files: shown, never obeyed.
  const std::string what = VisibleText(error.what);
  if (error.file.empty()) {
    std::fprintf(stderr, "tputil: %s\n", what.c_str());
  } else {
    std::fprintf(stderr, "tputil: %s: %s\n", VisibleText(error.file).c_str(), what.c_str());
  }
}

int FlushStandardOutput(int failed) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  const int error = errno;
  PrintBatchError({"standard output", FailureCodeName(static_cast<int>(FailureCodeFromErrno(error)))});
  return failed;
}

}  // namespace tputil
