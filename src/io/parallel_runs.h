// Commands run side by side as child processes, a few at a time, each with
// its standard output and standard error gathered: for batch work over many
// files, where one file's failure, crash or memory must not touch the rest.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tputil {

struct RunResult {
  int status = 0;      // the exit status; 128 + the signal for one a signal ended
  std::string output;  // what it wrote to standard output
  std::string errors;  // and to standard error
};

// Runs each of `commands` (a program and its arguments; the program a path)
// with at most `atOnce` running at a time, and calls `done(index, result)`
// in the order of `commands` as soon as a command and all before it have
// ended. While they run, a signal that ends the program (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT) is passed on to every running command, which ends as it
// would, and then ends this program too. Each command runs in a process
// group of its own, so that a terminal's Ctrl-C reaches it only so.
void RunSideBySide(const std::vector<std::vector<std::string>>& commands, unsigned atOnce,
                   const std::function<void(std::size_t, const RunResult&)>& done);

// The path of this program's own file, for running it again.
std::string OwnProgramPath();

// How many processors this program may run on.
unsigned ProcessorCount();

}  // namespace tputil
