#include "terminal/terminal_session.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "io/termination.h"
#include "terminal/curses_api.h"
#include "io/control_flow.h"

namespace tputil {
namespace {

// Every signal whose default action ends the program and that comes from
// outside: the program winds down as for Ctrl+C and gives the terminal back.
// The real-time signals are added where the signals are caught.
constexpr std::array kTerminatingSignals = {SIGHUP,  SIGINT,    SIGQUIT,   SIGTERM, SIGUSR1, SIGUSR2,
                                            SIGPIPE, SIGALRM,   SIGSTKFLT, SIGVTALRM, SIGPROF, SIGIO,
                                            SIGPWR,  SIGXCPU,   SIGXFSZ};
// The ones a fault of the program raises, which it cannot wind down from.
constexpr std::array kCrashSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

// Shared with the signal handlers.
volatile std::sig_atomic_t g_pending = 0;      // any of the flags below set
volatile std::sig_atomic_t g_suspend = 0;
volatile std::sig_atomic_t g_continued = 0;
volatile std::sig_atomic_t g_resized = 0;
volatile std::sig_atomic_t g_active = 0;  // the terminal is in the program's mode

// What a crash restores without curses: the terminal's modes as found, and
// the terminfo strings that undo what curses switched on.
termios g_shell_mode{};
char g_reset[256];
std::size_t g_reset_length = 0;

struct sigaction g_previous[NSIG];
std::terminate_handler g_previous_terminate = nullptr;

void RestoreFromSignal() {
  if (!g_active) return;
  g_active = 0;
  std::size_t done = 0;
  while (done < g_reset_length) {
    const ssize_t wrote = ::write(STDOUT_FILENO, g_reset + done, g_reset_length - done);
    if (wrote <= 0) break;
    done += static_cast<std::size_t>(wrote);
  }
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &g_shell_mode);
}

extern "C" void OnTerminatingSignal(int signal) {
  g_terminating_signal = signal;
  g_pending = 1;
}

extern "C" void OnSuspend(int) {
  g_suspend = 1;
  g_pending = 1;
}

extern "C" void OnContinue(int) {
  g_continued = 1;
  g_pending = 1;
}

extern "C" void OnResize(int) {
  g_resized = 1;
  g_pending = 1;
}

// The signal stays blocked while the handler runs, so the raised one is
// taken by the earlier handler (the default: a core dump) once this returns.
extern "C" void OnCrash(int signal) {
  RestoreFromSignal();
  ::sigaction(signal, &g_previous[signal], nullptr);
  ::raise(signal);
}

[[noreturn]] void OnTerminate() {
  RestoreFromSignal();
  if (g_previous_terminate) g_previous_terminate();
  std::abort();
}

void Catch(int signal, void (*handler)(int), int flags = 0) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, &g_previous[signal]);
}

// A signal ignored when the program was started (nohup, a shell's trap "")
// stays ignored, as the one who started it asked.
void CatchUnlessIgnored(int signal, void (*handler)(int)) {
  Catch(signal, handler);
  if (g_previous[signal].sa_handler == SIG_IGN) ::sigaction(signal, &g_previous[signal], nullptr);
}

void Release(int signal) { ::sigaction(signal, &g_previous[signal], nullptr); }

template <typename Each>
void ForEachTerminatingSignal(Each each) {
  for (int signal : kTerminatingSignals) each(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) each(signal);
}

// Set before curses starts: curses leaves alone the signals that already
// have a handler. Its own for SIGWINCH would tell of a resize only to a key
// read, which a long export does not make; ours is seen at the next frame.
// Restarted system calls: a resize must not fail a write to a slow file.
void CatchSignals() {
  ForEachTerminatingSignal([](int signal) { CatchUnlessIgnored(signal, OnTerminatingSignal); });
  for (int signal : kCrashSignals) Catch(signal, OnCrash);
  Catch(SIGTSTP, OnSuspend);
  Catch(SIGCONT, OnContinue);
  Catch(SIGWINCH, OnResize, SA_RESTART);
  g_previous_terminate = std::set_terminate(OnTerminate);
}

void ReleaseSignals() {
  std::set_terminate(g_previous_terminate);
  Release(SIGWINCH);
  Release(SIGCONT);
  Release(SIGTSTP);
  for (int signal : kCrashSignals) Release(signal);
  ForEachTerminatingSignal(Release);
}

// Curses learns the terminal's new size from the terminal itself.
void TakeNewSize() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resize_term(size.ws_row, size.ws_col);
  }
}

// Under a C or POSIX locale curses draws nothing for a character beyond
// ASCII, so the PC glyphs need a UTF-8 character type even then. Only the
// character type follows the user's locale: numbers are read and written
// the same way everywhere.
void ChooseCharacterType() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

void AppendCapability(const char* name) {
  const char* text = tigetstr(const_cast<char*>(name));
  if (text == nullptr || text == reinterpret_cast<const char*>(-1)) return;
  const std::size_t length = std::strlen(text);
  if (g_reset_length + length > sizeof g_reset) return;
  std::memcpy(g_reset + g_reset_length, text, length);
  g_reset_length += length;
}

// Attributes off, cursor shown, the terminal's own screen back.
void PrepareCrashReset() {
  g_reset_length = 0;
  for (const char* name : {"sgr0", "cnorm", "rmcup"}) AppendCapability(name);
}

// Raw keys, except that Ctrl+C and Ctrl+Z still become signals; Ctrl+\ is
// left a key, since its signal would dump core with the terminal still raw.
// The keys' bytes are read and decoded by the backend, not by curses: the
// keypad stays in the mode the terminal was found in, and curses must not
// cut a refresh short for input waiting, which it no longer reads.
void EnterProgramMode() {
  raw();
  noecho();
  nonl();
  typeahead(-1);
  termios mode{};
  if (::tcgetattr(STDIN_FILENO, &mode) == 0) {
    mode.c_lflag |= ISIG;
    mode.c_cc[VQUIT] = _POSIX_VDISABLE;
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &mode);
  }
  def_prog_mode();
}

}  // namespace

TerminalSession::TerminalSession() {
  if (::tcgetattr(STDIN_FILENO, &g_shell_mode) != 0) throw std::runtime_error("standard input is not a terminal");
  g_pending = 0;
  g_terminating_signal = 0;
  g_suspend = 0;
  g_continued = 0;
  g_resized = 0;
  CatchSignals();
  ChooseCharacterType();
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    ReleaseSignals();
    const char* type = std::getenv("TERM");
    throw std::runtime_error(std::string("cannot drive a terminal of type \"") + (type ? type : "") + "\"");
  }
  set_term(screen_);
  EnterProgramMode();
  PrepareCrashReset();
  g_active = 1;
}

TerminalSession::~TerminalSession() {
  Restore();
  delscreen(screen_);
  ReleaseSignals();
}

void TerminalSession::Restore() {
  if (!g_active) return;
  endwin();
  g_active = 0;
}


void TerminalSession::HandBack() {
  Restore();
  handed_back_ = true;
}

bool TerminalSession::TakeSignals() {
  if (handed_back_) {
    // The program meant to take over did not start: the terminal is ours
    // again, and the full redraw that follows sets its modes anew.
    handed_back_ = false;
    g_active = 1;
    if (const int signal = g_terminating_signal.load()) throw SignalArrived{signal};
    return true;
  }
  if (!g_pending) return false;
  if (const int signal = g_terminating_signal.load()) throw SignalArrived{signal};
  g_pending = 0;
  bool redraw = false;
  if (g_resized) {
    g_resized = 0;
    TakeNewSize();
    redraw = true;
  }
  if (g_suspend) {
    g_suspend = 0;
    Suspend();
    g_continued = 0;
    // The terminal may have been resized while the program was stopped.
    TakeNewSize();
    return true;
  }
  if (g_continued) {
    // Stopped by someone else's signal: the shell may have changed the
    // terminal's modes meanwhile. After endwin the next refresh sets them
    // all again.
    g_continued = 0;
    endwin();
    return true;
  }
  return redraw;
}

void TerminalSession::Suspend() {
  Restore();
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours {};
  ::sigaction(SIGTSTP, &stop, &ours);
  ::raise(SIGTSTP);
  ::sigaction(SIGTSTP, &ours, nullptr);
  // The terminal is taken back by the full redraw that follows.
  g_active = 1;
}

}  // namespace tputil
