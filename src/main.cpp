// tputil: utilities for dBase III database files, at a terminal or driven
// headless from standard input.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/batch_export.h"
#include "cli/database_check.h"
#include "cli/native_export.h"
#include "cli/command_line.h"
#include "io/clock.h"
#include "console/console.h"
#include "console/headless_backend.h"
#include "terminal/terminal_backend.h"
#include "shell/program.h"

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

}  // namespace

int main(int argc, char** argv) {
  DefaultBrokenPipe();
  const tputil::ParsedCommandLine parsed = tputil::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "tputil: %s\n%s", parsed.error.c_str(), tputil::UsageText());
    return 2;
  }
  const tputil::CommandLine& line = parsed.line;
  switch (line.mode) {
    case tputil::CommandLine::Mode::kHelp:
      std::fputs(tputil::UsageText(), stdout);
      return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    case tputil::CommandLine::Mode::kVersion:
      std::printf("tputil %s\n", TPUTIL_VERSION);
      return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    case tputil::CommandLine::Mode::kSdf:
    case tputil::CommandLine::Mode::kStructure:
    case tputil::CommandLine::Mode::kEncodings:
      // Batch work writes files and standard error only; SIGPIPE at its
      // default lets a listing piped into `head` end quietly.
      {
        tputil::SystemClock clock;
        return tputil::RunBatch(line, clock);
      }
    case tputil::CommandLine::Mode::kCsv:
    case tputil::CommandLine::Mode::kSav:
    case tputil::CommandLine::Mode::kDta:
    case tputil::CommandLine::Mode::kXpt: {
      tputil::SystemClock clock;
      return tputil::RunNativeExport(line, clock);
    }
    case tputil::CommandLine::Mode::kCheck:
      return tputil::RunDatabaseCheck(line);
    case tputil::CommandLine::Mode::kMenu:
      break;
  }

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
      outcome = RunMenus(backend, clock, options, line.database);
    } catch (const std::runtime_error& error) {
      std::fprintf(stderr, "tputil: %s\n", error.what());
      return 1;
    }
  } else {
    tputil::HeadlessBackend backend(STDIN_FILENO);
    tputil::SystemClock clock(/*skip_pauses=*/true);
    outcome = RunMenus(backend, clock, options, line.database);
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
