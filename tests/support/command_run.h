// Runs a program to its end in the current directory: its arguments in, its
// exit status, standard output and standard error out.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tputil::testing {

struct CommandResult {
  int status = -1;  // 128 + the signal for a program a signal ended; 127 when it cannot be started
  std::string output;
  std::string errors;
};

// `arguments[0]` is the program, looked for on PATH when it has no "/".
CommandResult RunCommand(const std::vector<std::string>& arguments, const std::string& input = {},
                         const std::vector<std::pair<std::string, std::string>>& environment = {});

// tputil itself with `arguments`.
CommandResult RunTputil(const std::vector<std::string>& arguments, const std::string& input = {});

// Whether `program` is on PATH.
bool ProgramInstalled(const std::string& program);

}  // namespace tputil::testing
