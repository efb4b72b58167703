// The terminal while tputil owns it: curses on standard input and output,
// keys unbuffered and unechoed, and the terminal put back as it was found on
// every way out: the program's end, a terminating signal, a crash,
// std::terminate, and for the time of a suspend (Ctrl+Z).
//
// Signal handlers only leave flags, except on a crash, where the terminal is
// restored with async-signal-safe calls before the signal is raised again.
#pragma once

#include <string>

struct screen;

namespace tputil {

class TerminalSession {
 public:
  // Takes over the terminal; throws std::runtime_error when curses cannot
  // drive it. One session at a time.
  TerminalSession();
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Puts the terminal back as it was found; safe to call twice.
  void Restore();
  // Restores the terminal for another program that takes over this process;
  // when it does not, TakeSignals takes the terminal back.
  void HandBack();

  // What the signal handlers left, cheap when nothing: a terminating signal
  // is raised as SignalArrived; a suspend asked for with Ctrl+Z is carried
  // out here and returns when the program is continued. True when the screen
  // must be drawn whole again: the terminal was someone else's meanwhile.
  bool TakeSignals();

 private:
  void Suspend();

  ::screen* screen_ = nullptr;
  bool handed_back_ = false;
};

}  // namespace tputil
