/*
 * Runs a terminal program on a private Xvfb server and drives it from outside with command-line
 * tools. The constructor starts the server, learns its display number through a pipe, starts the
 * terminal there and waits for its window; typing, resizing and screenshots then reach that window
 * through the stored display and window class. Shoot has the window turned into a PPM and parses
 * the bytes by hand. The destructor stops and reaps both child processes.
 */
#include "support/x_terminal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/command_run.h"

namespace tputil::testing {
namespace {

pid_t Start(const std::vector<std::string>& arguments, const std::string& display, int output_fd = -1,
            const std::vector<std::pair<std::string, std::string>>& environment = {}) {
  // The pointers lead into the strings of `arguments`, which live until the exec; execvp finds the
  // end of the list by the null pointer.
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    if (output_fd >= 0) {
      ::dup2(output_fd, 3);
      // When the pipe already is descriptor 3, dup2 leaves it as it is, and closing it would cut
      // off the display number.
      if (output_fd != 3) ::close(output_fd);
    }
    // What the server and the terminals say of fonts and sound is no test's business.
    const int quiet = ::open("/dev/null", O_WRONLY);
    if (quiet >= 0) ::dup2(quiet, STDERR_FILENO);
    if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  return child;
}

void Stop(pid_t process) {
  // -1 marks a process never started or already reaped; passed to kill, it would signal every
  // process the user may signal.
  if (process <= 0) return;
  ::kill(process, SIGTERM);
  ::waitpid(process, nullptr, 0);
}

}  // namespace

bool XTerminal::Available(Kind kind) {
  for (const char* program : {"Xvfb", kind == Kind::kKitty ? "kitty" : "xterm", "xdotool", "xwd", "convert"}) {
    if (!ProgramInstalled(program)) return false;
  }
  return true;
}

XTerminal::XTerminal(const std::string& command, int columns, int rows, Kind kind, const std::string& face) {
  // The server picks a free display and writes its number to fd 3.
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  server_ = Start({"Xvfb", "-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"}, "", pipe_fds[1]);
  ::close(pipe_fds[1]);
  // The parent's write end is closed by now, so a server that dies without writing ends the loop
  // with an empty number instead of blocking it.
  std::string number;
  char c = 0;
  while (::read(pipe_fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(pipe_fds[0]);
  if (number.empty()) return;
  display_ = ":" + number;
  const auto start_terminal = [&] {
    if (kind == Kind::kKitty) {
      // kitty draws with OpenGL, which the virtual server has in software.
      return Start({"kitty", "--config", "NONE", "-o", "initial_window_width=" + std::to_string(columns) + "c", "-o",
                    "initial_window_height=" + std::to_string(rows) + "c", "-o", "remember_window_size=no", "sh",
                    "-c", command},
                   display_, -1, {{"LIBGL_ALWAYS_SOFTWARE", "1"}});
    }
    std::vector<std::string> arguments = {"xterm", "-ti", "vt340", "-fn", "fixed"};
    if (!face.empty()) arguments.insert(arguments.end(), {"-fa", face});
    arguments.insert(arguments.end(), {"-geometry", std::to_string(columns) + "x" + std::to_string(rows) + "+0+0",
                                       "-xrm", "XTerm*maxGraphicSize: 2000x2000", "-e", "sh", "-c", command});
    return Start(arguments, display_);
  };
  // Keys typed through the server go to the window under the pointer.
  window_class_ = kind == Kind::kKitty ? "kitty" : "xterm";
  const std::string& window_class = window_class_;
  // A loaded machine starts a terminal slowly, and now and then one gives
  // up at once: the wait is long, and a terminal gone is started again.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(40);
  xterm_ = start_terminal();
  // `starts` counts the terminals launched: it goes 1, 2, 3, and when the third ends too xterm_
  // becomes -1, so at most three are tried within the 40 seconds.
  for (int starts = 1; !window_shown_ && std::chrono::steady_clock::now() < give_up;) {
    window_shown_ = RunCommand({"xdotool", "search", "--class", window_class}, "", {{"DISPLAY", display_}}).status == 0;
    if (window_shown_) break;
    int status = 0;
    // WNOHANG gives 0 while the terminal runs and its pid once it has ended, which also reaps it;
    // xterm_ must then be replaced, or the destructor would signal a pid no longer ours.
    if (::waitpid(xterm_, &status, WNOHANG) == xterm_) {
      std::fprintf(stderr, "the terminal ended before its window showed (wait status %d)\n", status);
      xterm_ = starts++ < 3 ? start_terminal() : -1;
      if (xterm_ < 0) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  RunCommand({"xdotool", "mousemove", "100", "100"}, "", {{"DISPLAY", display_}});
}

XTerminal::~XTerminal() {
  // The terminal goes first, while its display still exists.
  Stop(xterm_);
  Stop(server_);
}

void XTerminal::Type(const std::string& text, bool enter) {
  if (!text.empty()) RunCommand({"xdotool", "type", "--delay", "20", text}, "", {{"DISPLAY", display_}});
  if (enter) Key("Return");
}

void XTerminal::Key(const std::string& keys) {
  std::vector<std::string> arguments = {"xdotool", "key", "--delay", "20"};
  std::istringstream names(keys);
  // Blanks part the names, so "Down Down Return" is three key presses in one call.
  for (std::string name; names >> name;) arguments.push_back(name);
  RunCommand(arguments, "", {{"DISPLAY", display_}});
}

void XTerminal::Resize(int width, int height) {
  RunCommand({"sh", "-c",
              "xdotool search --class " + window_class_ + " | head -1 | xargs -I{} xdotool windowsize {} " +
                  std::to_string(width) + " " + std::to_string(height)},
             "", {{"DISPLAY", display_}});
}

Screenshot XTerminal::Shoot() const {
  const CommandResult shot = RunCommand(
      {"sh", "-c",
       "xwd -silent -id $(xdotool search --class " + window_class_ + " | head -1) | convert xwd:- -depth 8 ppm:-"},
      "", {{"DISPLAY", display_}});
  Screenshot screenshot;
  // A binary PPM: "P6", width, height and the largest level, with comments
  // from "#" to the line's end between them, one blank, the pixels.
  const std::string& bytes = shot.output;
  std::size_t at = 0;
  // Leaves `at` on the blank that ends the token, which the pixel offset below counts on.
  const auto token = [&] {
    for (;;) {
      while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
      if (at >= bytes.size() || bytes[at] != '#') break;
      while (at < bytes.size() && bytes[at] != '\n') ++at;
    }
    const std::size_t start = at;
    while (at < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
    return bytes.substr(start, at - start);
  };
  if (token() != "P6") return {};
  screenshot.width = std::atoi(token().c_str());
  screenshot.height = std::atoi(token().c_str());
  if (token() != "255") return {};
  // Just one blank is stepped over: a pixel byte may itself have a blank's value, so skipping all
  // of them could eat into the picture.
  const std::size_t start = at + 1;
  const std::size_t size = static_cast<std::size_t>(screenshot.width * screenshot.height * 3);
  // Output cut short gives an empty Screenshot; 480 by 312 needs 449280 bytes after the header.
  if (shot.output.size() < start + size) return {};
  screenshot.rgb.assign(shot.output.begin() + static_cast<std::ptrdiff_t>(start),
                        shot.output.begin() + static_cast<std::ptrdiff_t>(start + size));
  return screenshot;
}

}  // namespace tputil::testing
