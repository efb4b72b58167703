// The program on a terminal of the test's own making: a pseudo-terminal
// whose other end answers the picture questions with numbers no screen
// has. The image maker still opens, in character cells, within a bounded
// memory and in good time.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace tputil {
namespace {

class AnsweringTerminal {
 public:
  // `cell_answer` follows the question of the cell size, `sixel_answer` the
  // question of the largest sixel image; both then get the attributes of a
  // terminal with sixel images.
  AnsweringTerminal(const std::string& directory, std::string cell_answer, std::string sixel_answer)
      : cell_answer_(std::move(cell_answer)), sixel_answer_(std::move(sixel_answer)) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    // The child only calls what is safe after a fork beside other threads.
    std::vector<std::string> environment = {"TERM=xterm-256color"};
    for (char** variable = environ; *variable != nullptr; ++variable) {
      if (std::string_view(*variable).rfind("TERM=", 0) != 0) environment.emplace_back(*variable);
    }
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    const char* argv[] = {TPUTIL_BINARY, nullptr};
    child_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (child_ == 0) {
      if (::chdir(directory.c_str()) != 0) ::_exit(126);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
      // Far more than the program needs; far less than unbounded answers took.
      const rlimit memory{1L << 30, 1L << 30};
      ::setrlimit(RLIMIT_AS, &memory);
#endif
      ::execve(TPUTIL_BINARY, const_cast<char* const*>(argv), envp.data());
      ::_exit(127);
    }
  }
  ~AnsweringTerminal() {
    if (child_ > 0 && !ended_) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }

  // Reads and answers until `text` has come after what was waited for
  // before, or the program ends, or half a minute passes (a loaded machine
  // with a sanitizer build is slow).
  bool WaitFor(const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (output_.find(text, seen_) == std::string::npos) {
      if (std::chrono::steady_clock::now() > end || !ReadSome()) return false;
    }
    seen_ = output_.find(text, seen_) + text.size();
    return true;
  }

  void Type(const std::string& keys) { ::write(master_, keys.data(), keys.size()); }

  // The program's exit status once it has ended, waiting up to ten seconds;
  // -1 while it runs on. Once the terminal has hung up a read returns at
  // once, so the wait is by the clock, not by a count of reads: a program
  // built with the sanitizers takes a while to end.
  int Status() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ended_ && std::chrono::steady_clock::now() < end) {
      if (!ReadSome()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      int status = 0;
      if (::waitpid(child_, &status, WNOHANG) == child_) {
        ended_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
    }
    return status_;
  }

  const std::string& output() const { return output_; }

 private:
  bool ReadSome() {
    pollfd from{master_, POLLIN, 0};
    if (::poll(&from, 1, 100) < 0) return false;
    if ((from.revents & POLLIN) == 0) return (from.revents & (POLLHUP | POLLERR)) == 0;
    char buffer[65536];
    const ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got <= 0) return false;
    output_.append(buffer, static_cast<std::size_t>(got));
    // Every round of questions ends with the device attributes.
    for (std::size_t at; (at = output_.find("\x1b[c", answered_)) != std::string::npos;) {
      const bool sixel_round =
          output_.rfind("\x1b[?2;1;0S", at) != std::string::npos && output_.rfind("\x1b[?2;1;0S", at) >= answered_;
      const std::string answer = (sixel_round ? sixel_answer_ : cell_answer_) + "\x1b[?63;1;2;4;6;9;15;22c";
      Type(answer);
      answered_ = at + 3;
    }
    return true;
  }

  std::string cell_answer_;
  std::string sixel_answer_;
  int master_ = -1;
  pid_t child_ = -1;
  bool ended_ = false;
  int status_ = -1;
  std::string output_;
  std::size_t seen_ = 0;
  std::size_t answered_ = 0;
};

struct HostileAnswers {
  const char* cell_answer;
  const char* sixel_answer;
};

// The program from its start to the image maker's editor and back out, on
// a terminal answering `answers`.
void OpenTheImageMaker(const std::string& directory, const HostileAnswers& answers) {
  SCOPED_TRACE(answers.cell_answer);
  AnsweringTerminal terminal(directory, answers.cell_answer, answers.sixel_answer);
  ASSERT_TRUE(terminal.WaitFor("Enter dBase III file to use"));
  terminal.Type("\r");
  ASSERT_TRUE(terminal.WaitFor("Enter letter of choice:"));
  terminal.Type("C\r");
  ASSERT_TRUE(terminal.WaitFor("Enter choice :"));
  terminal.Type("5\r");
  ASSERT_TRUE(terminal.WaitFor("(E)nd:"));
  terminal.Type("N\r40\r30\r");
  ASSERT_TRUE(terminal.WaitFor("F1/2-Col (D)ir (G)et (S)ave (N)ew (E)nd"));
  EXPECT_NE(terminal.output().find("\u2584"), std::string::npos) << "no picture in cells";
  EXPECT_EQ(terminal.output().find("\x1bP"), std::string::npos) << "a sixel image was sent";
  terminal.Type("Ey\r");
  ASSERT_TRUE(terminal.WaitFor("Enter choice :"));
  terminal.Type("99\r");
  EXPECT_EQ(terminal.Status(), 0);
}

// The cases run side by side: each program's start-up takes its pause.
TEST(TerminalAnswers, NumbersNoScreenHasFallBackToCharacterCells) {
  const testing::TempDir dir;
  std::vector<std::thread> runs;
  for (const HostileAnswers& answers :
       {HostileAnswers{"\x1b[6;1000;500t", ""}, HostileAnswers{"\x1b[6;400;200t", ""},
        HostileAnswers{"\x1b[6;10000;5000t", "\x1b[?2;0;2147483647;2147483647S"},
        HostileAnswers{"\x1b[6;99999999999999999999;13t", ""},
        HostileAnswers{"\x1b[6;2147483647;2147483647t", "\x1b[?2;0;2147483647;2147483647S"}}) {
    runs.emplace_back([&dir, answers] { OpenTheImageMaker(dir.path().string(), answers); });
  }
  for (std::thread& run : runs) run.join();
}

}  // namespace
}  // namespace tputil
