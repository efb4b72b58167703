// tputil: utilities for dBase III database files, at a terminal or driven
// headless from standard input.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "console/clock.h"
#include "console/console.h"
#include "console/headless_backend.h"
#include "console/terminal_backend.h"
#include "shell/program.h"

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

tputil::ProgramOutcome Run(tputil::ConsoleBackend& backend, tputil::Clock& clock,
                           const tputil::ConsoleOptions& options) {
  tputil::Console console(backend, clock, options);
  return tputil::RunProgram(console);
}

}  // namespace

int main() {
  // A spooler that went away shows as EPIPE on the printer's pipe, which the
  // printer reports as a device fault.
  std::signal(SIGPIPE, SIG_IGN);

  tputil::ConsoleOptions options;
  options.printerTarget = Environment("TPUTIL_PRINTER");
  options.screenLogPath = Environment("TPUTIL_SCREEN_LOG");

  // The terminal is restored when its backend goes, before the report is
  // written to standard error.
  tputil::ProgramOutcome outcome;
  if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
    try {
      tputil::TerminalBackend backend;
      tputil::SystemClock clock(/*skip_pauses=*/false);
      outcome = Run(backend, clock, options);
    } catch (const std::runtime_error& error) {
      std::fprintf(stderr, "tputil: %s\n", error.what());
      return 1;
    }
  } else {
    tputil::HeadlessBackend backend(STDIN_FILENO);
    tputil::SystemClock clock(/*skip_pauses=*/true);
    outcome = Run(backend, clock, options);
  }
  if (!outcome.report.empty()) std::fprintf(stderr, "%s\n", outcome.report.c_str());
  if (outcome.signal != 0) {
    std::signal(outcome.signal, SIG_DFL);
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, outcome.signal);
    ::sigprocmask(SIG_UNBLOCK, &signals, nullptr);
    std::raise(outcome.signal);
  }
  return outcome.status;
}
