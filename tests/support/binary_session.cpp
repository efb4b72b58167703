/*
 * Keeps one child process running while the test types into a pipe that is its standard input. The
 * constructor starts the child, Type and WaitForScreen then take turns, and Finish ends the input
 * and collects the result. The screen log is the only way back from the program, so waiting means
 * reading that file again and again. The destructor cleans up whether or not Finish was called.
 */
#include "support/binary_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "support/program_run.h"
#include "support/text.h"

namespace tputil::testing {
BinarySession::BinarySession(const std::vector<std::pair<std::string, std::string>>& environment) {
  // Numbers the sessions of this process, so that two alive at once do not share files.
  static std::atomic<int> count{0};
  const auto temp = std::filesystem::temp_directory_path();
  const std::string id = std::to_string(::getpid()) + "-" + std::to_string(count++);
  log_ = (temp / ("tputil-session-log-" + id)).string();
  errors_ = (temp / ("tputil-session-errors-" + id)).string();
  std::filesystem::remove(log_);
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) throw std::runtime_error("pipe failed");
  child_ = ::fork();
  if (child_ < 0) throw std::runtime_error("fork failed");
  if (child_ == 0) {
    // The child closes both pipe ends once standard input is a copy of the reading one; if it kept
    // the writing end, it would never see the end of its input.
    const int err = ::open(errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int out = ::open("/dev/null", O_WRONLY);
    ::dup2(pipe_ends[0], STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
    ::setenv("TPUTIL_SCREEN_LOG", log_.c_str(), 1);
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    ::execl(TPUTIL_BINARY, TPUTIL_BINARY, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipe_ends[0]);
  keys_ = pipe_ends[1];
}

BinarySession::~BinarySession() {
  if (keys_ >= 0) ::close(keys_);
  if (child_ > 0) {
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
  }
  std::filesystem::remove(log_);
  std::filesystem::remove(errors_);
}

// A write that takes only part of the keys counts as a failure too.
void BinarySession::Type(const std::string& keys) {
  if (::write(keys_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
    throw std::runtime_error("the program does not take keys");
  }
}

bool BinarySession::WaitForScreen(const std::string& text, std::chrono::seconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    const std::vector<std::string> screens = ParseScreenLog(ReadAll(log_));
    // Only the latest screen counts, so a text that was shown earlier and has since gone does not
    // end the wait.
    if (!screens.empty() && screens.back().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The pipe is closed before the wait, since a program still waiting for a key would otherwise
// never end. The pauses of the result stay empty.
BinaryRunResult BinarySession::Finish() {
  ::close(keys_);
  keys_ = -1;
  int status = 0;
  ::waitpid(child_, &status, 0);
  // With both members at -1 the destructor neither closes a descriptor twice nor signals a process
  // id that may belong to another process by now.
  child_ = -1;
  BinaryRunResult result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.errors = ReadAll(errors_);
  result.screens = ParseScreenLog(ReadAll(log_));
  return result;
}

}  // namespace tputil::testing
