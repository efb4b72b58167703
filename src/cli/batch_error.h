// The one way a command-line run tells what failed: one line on standard
// error, "tputil: FILE: what went wrong", with no failure code or place.
#pragma once

#include <string>

#include "io/failure.h"

namespace tputil {

struct BatchError {
  std::string file;
  std::string what;
};

// A failure as a batch run tells it: the file it was about, in plain words.
BatchError ErrorOf(const Failure& failure);

void PrintBatchError(const BatchError& error);

// The exit status of --check when what it found cannot be written: its own,
// since 1 says it found something.
inline constexpr int kCheckNotWritten = 4;

// 0 once standard output has taken everything; else `failed`, after one
// line saying why.
int FlushStandardOutput(int failed);

// `run()`'s status; after a failure in it, one line on standard error and
// `failed`.
template <typename Run>
int ReportingFailures(int failed, Run&& run) {
  try {
    return run();
  } catch (const BatchError& error) {
    PrintBatchError(error);
  } catch (const Failure& failure) {
    PrintBatchError(ErrorOf(failure));
  }
  return failed;
}

}  // namespace tputil
