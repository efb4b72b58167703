// tputil: utilities for dBase III database files, at a terminal or driven
// headless from standard input.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/batch_error.h"
#include "cli/batch_run.h"
#include "cli/command_line.h"
#include "console/console.h"
#include "console/headless_backend.h"
#include "io/ascii_text.h"
#include "io/clock.h"
#include "shell/program.h"
#include "terminal/terminal_backend.h"

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// A parent may leave SIGPIPE ignored or blocked. Batch work writing into a
// pipe whose reader has gone then ends by it as other filters do, quietly
// with status 141; the menu sets its own way of taking it.
void DefaultBrokenPipe() {
  std::signal(SIGPIPE, SIG_DFL);
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  ::sigprocmask(SIG_UNBLOCK, &pipe, nullptr);
}

tputil::ProgramOutcome RunMenus(tputil::ConsoleBackend& backend, tputil::Clock& clock,
                                const tputil::ConsoleOptions& options, const std::string& database) {
  tputil::Console console(backend, clock, options);
  return tputil::RunProgram(console, database);
}

int PrintUsage() {
  std::fputs(tputil::UsageText(), stdout);
  return tputil::FlushStandardOutput(1);
}

int PrintVersion() {
  std::printf("tputil %s\n", TPUTIL_VERSION);
  return tputil::FlushStandardOutput(1);
}

// A terminating signal the menu took, raised again at its default so that
// the program ends by it.
void EndBySignal(int signal) {
  std::signal(signal, SIG_DFL);
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, signal);
  ::sigprocmask(SIG_UNBLOCK, &signals, nullptr);
  std::raise(signal);
}

// The menu program at a terminal, or headless on standard input.
int RunMenuProgram(const std::string& database) {
  // An output file that is a pipe whose reader went away shows as EPIPE, a
  // failure the program reports, not as a SIGPIPE that ends it; the terminal
  // session, which catches the signals that would end the program, leaves an
  // ignored one alone. The printer holds SIGPIPE back by itself.
  std::signal(SIGPIPE, SIG_IGN);

  tputil::ConsoleOptions options;
  options.printerTarget = Environment("TPUTIL_PRINTER");
  options.screenLogPath = Environment("TPUTIL_SCREEN_LOG");

  // The terminal is restored when its backend goes, before the report is
  // written to standard error.
  tputil::ProgramOutcome outcome;
  if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
    try {
      tputil::SystemClock clock(/*skip_pauses=*/false);
      // TPUTIL_GRAPHICS=cells draws the image maker in character cells even
      // where the terminal shows pictures.
      tputil::TerminalBackend backend(clock, Environment("TPUTIL_GRAPHICS") == "cells");
      outcome = RunMenus(backend, clock, options, database);
    } catch (const std::runtime_error& error) {
      std::fprintf(stderr, "tputil: %s\n", error.what());
      return 1;
    }
  } else {
    tputil::HeadlessBackend backend(STDIN_FILENO);
    tputil::SystemClock clock(/*skip_pauses=*/true);
    outcome = RunMenus(backend, clock, options, database);
  }
  if (!outcome.report.empty()) std::fprintf(stderr, "%s\n", outcome.report.c_str());
  if (outcome.signal != 0) EndBySignal(outcome.signal);
  return outcome.status;
}

}  // namespace

int main(int argc, char** argv) {
  DefaultBrokenPipe();
  const tputil::ParsedCommandLine parsed = tputil::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "tputil: %s\n%s", tputil::VisibleText(parsed.error).c_str(), tputil::UsageText());
    return 2;
  }
  const tputil::CommandLine& line = parsed.line;
  switch (line.mode) {
    case tputil::CommandLine::Mode::kHelp: return PrintUsage();
    case tputil::CommandLine::Mode::kVersion: return PrintVersion();
    case tputil::CommandLine::Mode::kMenu: return RunMenuProgram(line.database);
    default: {
      // SIGPIPE stays at its default: a listing piped into `head` ends quietly.
      tputil::SystemClock clock;
      return tputil::RunBatchMode(line, clock);
    }
  }
}
