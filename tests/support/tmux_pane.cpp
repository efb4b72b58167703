/*
 * Every action on the pane is one short tmux command, run as a child process and addressed to this
 * object's own server by its socket name. The constructor starts that server with a shell in it,
 * the key methods send input, and Capture reads the screen back. Nothing tells the test when the
 * program has drawn, so the wait methods capture again and again until the text is there, is gone,
 * or time is up.
 */
#include "support/tmux_pane.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace tputil::testing {
namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(50);

// Runs tmux with `arguments` and returns what it wrote on standard output.
std::string RunTmux(const std::vector<std::string>& arguments) {
  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    // The pointers refer to the caller's strings, which stay valid in the child until exec
    // replaces it.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>("tmux"));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execvp("tmux", argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  std::string text;
  char buffer[4096];
  // The output is read to its end before the child is waited for; the other way round, a child
  // that fills the pipe would block and never exit.
  for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // The exit status is not passed on, so a tmux that could not be run looks like one that wrote
  // nothing.
  return text;
}

}  // namespace

bool TmuxPane::Available() {
  return std::system("tmux -V >/dev/null 2>&1") == 0;
}

std::string TmuxPane::DefaultTerm() {
  const char* term = std::getenv("TPUTIL_TEST_TERM");
  return term != nullptr && *term != '\0' ? term : "tmux-256color";
}

TmuxPane::TmuxPane(const std::string& directory, int columns, int rows, const std::string& term) {
  static std::atomic<int> count{0};
  // The process id and the counter give each pane its own server: the first two panes of process
  // 4711 use tputil-test-4711-0 and tputil-test-4711-1.
  socket_ = "tputil-test-" + std::to_string(::getpid()) + "-" + std::to_string(count++);
  Tmux({"-f", "/dev/null", "new-session", "-d", "-x", std::to_string(columns), "-y", std::to_string(rows), "-c",
        directory, "TERM=" + term + " HISTFILE=/dev/null bash --norc --noprofile -i"});
  // Keeps the window at the size asked for, not the size of a client.
  Tmux({"set-option", "-g", "window-size", "manual"});
}

TmuxPane::~TmuxPane() {
  // After Close the server is already gone, so it is not killed twice.
  if (!closed_) Tmux({"kill-server"});
}

std::string TmuxPane::Tmux(std::vector<std::string> arguments) {
  // -u: the screen comes back as UTF-8 whatever the locale tmux runs in.
  arguments.insert(arguments.begin(), {"-u", "-L", socket_});
  return RunTmux(arguments);
}

// With -l tmux takes the text literally; without it, text such as "Enter" would be pressed as the
// key of that name.
void TmuxPane::Type(const std::string& text) { Tmux({"send-keys", "-l", text}); }

void TmuxPane::Press(const std::string& key) { Tmux({"send-keys", key}); }

void TmuxPane::Send(const std::string& bytes) {
  std::vector<std::string> arguments{"send-keys", "-H"};
  // The byte must be unsigned: a negative char would widen to an int that prints as eight hex
  // digits. ESC [ A becomes the arguments 1b, 5b and 41.
  for (unsigned char byte : bytes) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", byte);
    arguments.push_back(hex);
  }
  Tmux(arguments);
}

void TmuxPane::Resize(int columns, int rows) {
  Tmux({"resize-window", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

void TmuxPane::Close() {
  Tmux({"kill-server"});
  closed_ = true;
}

std::string TmuxPane::Capture(bool attributes) {
  if (attributes) return Tmux({"capture-pane", "-p", "-e"});
  return Tmux({"capture-pane", "-p"});
}

std::string TmuxPane::Display(const std::string& format) {
  std::string text = Tmux({"display-message", "-p", format});
  // tmux ends its answer with a newline, which is dropped so that the value can be compared
  // directly.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

bool TmuxPane::WaitFor(const std::string& text, std::chrono::seconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  // The screen is looked at before the clock, so text already there is found even with a timeout
  // of zero. Rows are joined by newlines, so text that wraps onto a second row does not match.
  while (Capture().find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

bool TmuxPane::WaitUntilGone(const std::string& text, std::chrono::seconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  // Text that has not appeared yet counts as gone, so a caller should see it shown first.
  while (Capture().find(text) != std::string::npos) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

}  // namespace tputil::testing
