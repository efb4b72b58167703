/*
 * Runs a command with its three standard streams tied to temporary files, waits for it and reads
 * the files back. Files rather than pipes mean that neither side can block on a full pipe, however
 * much the command writes. RunTputil goes through RunCommand, while ProgramInstalled only searches
 * PATH and starts nothing.
 */
#include "support/command_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/text.h"

namespace tputil::testing {
CommandResult RunCommand(const std::vector<std::string>& arguments, const std::string& input,
                         const std::vector<std::pair<std::string, std::string>>& environment) {
  const auto temp = std::filesystem::temp_directory_path();
  const std::string id = std::to_string(::getpid()) + "-" + std::to_string(std::rand());
  const std::string in_path = (temp / ("tputil-in-" + id)).string();
  const std::string out_path = (temp / ("tputil-out-" + id)).string();
  const std::string err_path = (temp / ("tputil-err-" + id)).string();
  {
    // Closed at the end of the block, so the input is complete before the child opens it.
    std::ofstream in(in_path, std::ios::binary);
    in << input;
  }
  // The pointers borrow the text of `arguments`, which outlives the call; execvp needs the null
  // pointer at the end to find where the list stops.
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    ::dup2(::open(in_path.c_str(), O_RDONLY), STDIN_FILENO);
    ::dup2(::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
    ::dup2(::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
    // Set before execvp, so a PATH given here also decides where the program is looked for.
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  CommandResult result;
  // An exit status is passed on as it is; an end by signal 15 becomes 128 + 15 = 143.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.output = ReadAll(out_path);
  result.errors = ReadAll(err_path);
  for (const std::string& path : {in_path, out_path, err_path}) std::filesystem::remove(path);
  return result;
}

CommandResult RunTputil(const std::vector<std::string>& arguments, const std::string& input) {
  std::vector<std::string> all = {TPUTIL_BINARY};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return RunCommand(all, input);
}

bool ProgramInstalled(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::stringstream folders(path);
  for (std::string folder; std::getline(folders, folder, ':');) {
    // The first folder with an executable entry decides; empty entries of PATH are passed over.
    if (!folder.empty() && ::access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace tputil::testing
