/*
 * Runs the program once from start to end and gathers what it left behind. The keys go into a file
 * that becomes the child's standard input, the child writes its screen log and standard error to
 * two more files, and the parent reads these after the child has ended. The two functions at the
 * end search the recorded screens for a failure code or a counter.
 */
#include "support/binary_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "support/program_run.h"
#include "support/text.h"

namespace tputil::testing {
BinaryRunResult RunBinary(const std::string& keys, const std::vector<std::pair<std::string, std::string>>& environment) {
  return RunBinaryAt(TPUTIL_BINARY, keys, environment);
}

BinaryRunResult RunBinaryAt(const std::string& binary, const std::string& keys,
                            const std::vector<std::pair<std::string, std::string>>& environment) {
  const auto temp = std::filesystem::temp_directory_path();
  // The process id alone is enough for the names, because a run is over and its files are removed
  // before the next one in this process starts.
  const std::string id = std::to_string(::getpid());
  const std::string input = (temp / ("tputil-keys-" + id)).string();
  const std::string errors = (temp / ("tputil-errors-" + id)).string();
  const std::string log = (temp / ("tputil-log-" + id)).string();
  // A log left by an earlier process with the same id must not pass for this run's.
  std::filesystem::remove(log);
  {
    // The block closes the stream, so the keys are on disk before the child opens the file.
    std::ofstream out(input, std::ios::binary);
    out << keys;
  }
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    const int in = ::open(input.c_str(), O_RDONLY);
    const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int out = ::open("/dev/null", O_WRONLY);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    ::setenv("TPUTIL_SCREEN_LOG", log.c_str(), 1);
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    ::execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  BinaryRunResult result;
  // A program that cannot be started gives 127, one ended by signal 9 gives 128 + 9 = 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.errors = ReadAll(errors);
  const std::string recorded = ReadAll(log);
  result.screens = ParseScreenLog(recorded);
  result.pauses = ParseScreenLog(recorded, "pause");
  std::filesystem::remove(input);
  std::filesystem::remove(errors);
  std::filesystem::remove(log);
  return result;
}

std::string GeneralReportCode(const BinaryRunResult& run) {
  const std::string mark = "********* ERROR DETECTED  REFERENCE: ";
  for (const std::string& screen : run.screens) {
    const auto at = screen.find(mark);
    // On the graphics screen's narrower rows the place number wraps to the next one.
    if (at != std::string::npos) {
      // The code runs from the end of the mark to the next blank or line end, or to the end of the
      // screen when neither follows.
      return screen.substr(at + mark.size(), screen.find_first_of(" \n", at + mark.size()) - at - mark.size());
    }
  }
  return "";
}

// Later screens replace the number of earlier ones, and within a screen the last mark counts.
// std::stol skips blanks before the number and throws when no number follows the mark.
long LastNumberAfter(const BinaryRunResult& run, const std::string& mark) {
  long shown = 0;
  for (const std::string& screen : run.screens) {
    const auto at = screen.rfind(mark);
    if (at != std::string::npos) shown = std::stol(screen.substr(at + mark.size()));
  }
  return shown;
}

}  // namespace tputil::testing
