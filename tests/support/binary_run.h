// Runs the real tputil binary headless: keys on its standard input, the
// screens it waited on from its screen log, its exit status and its
// standard error.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tputil::testing {

struct BinaryRunResult {
  int status = -1;
  std::string errors;  // standard error
  std::vector<std::string> screens;  // at each wait for an answer
  std::vector<std::string> pauses;   // at each timed pause
};

// Runs in the current directory with `keys` on standard input and the extra
// environment variables `environment` ("NAME", "value").
BinaryRunResult RunBinary(const std::string& keys,
                          const std::vector<std::pair<std::string, std::string>>& environment = {});
// The same for the program file `binary`, such as an installed copy.
BinaryRunResult RunBinaryAt(const std::string& binary, const std::string& keys,
                            const std::vector<std::pair<std::string, std::string>>& environment = {});

// The failure code of the first general error report the run showed, or ""
// when it showed none.
std::string GeneralReportCode(const BinaryRunResult& run);
// The last number shown after `mark` (a progress counter); 0 when never shown.
long LastNumberAfter(const BinaryRunResult& run, const std::string& mark);

}  // namespace tputil::testing
