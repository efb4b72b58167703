// The real tputil binary headless, with its keys fed through a pipe while it
// runs: a test waits for a screen, changes the world under the program, and
// only then types on.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "support/binary_run.h"

namespace tputil::testing {

class BinarySession {
 public:
  // Starts the binary in the current directory with the extra environment
  // variables `environment` ("NAME", "value").
  explicit BinarySession(const std::vector<std::pair<std::string, std::string>>& environment);
  ~BinarySession();
  BinarySession(const BinarySession&) = delete;
  BinarySession& operator=(const BinarySession&) = delete;

  void Type(const std::string& keys);
  // Waits until the program waits for a key on a screen that shows `text`;
  // false when it never does.
  bool WaitForScreen(const std::string& text, std::chrono::seconds timeout = std::chrono::seconds(30));
  // Closes the keyboard and waits for the program's end.
  BinaryRunResult Finish();

 private:
  pid_t child_ = -1;
  int keys_ = -1;
  std::string log_;
  std::string errors_;
};

}  // namespace tputil::testing
