#include "cli/batch_error.h"

#include <cstdio>

namespace tputil {

BatchError ErrorOf(const Failure& failure) { return {failure.path(), failure.Description()}; }

void PrintBatchError(const BatchError& error) {
  // What a run wrote to standard output comes before the line that ends it.
  std::fflush(stdout);
  if (error.file.empty()) {
    std::fprintf(stderr, "tputil: %s\n", error.what.c_str());
  } else {
    std::fprintf(stderr, "tputil: %s: %s\n", error.file.c_str(), error.what.c_str());
  }
}

}  // namespace tputil
