// tputil: utilities for dBase III database files, at a terminal or driven
// headless from standard input.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "console/clock.h"
#include "console/console.h"
#include "console/headless_backend.h"
#include "shell/program.h"

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

int main() {
  tputil::ConsoleOptions options;
  options.printerTarget = Environment("TPUTIL_PRINTER");
  options.screenLogPath = Environment("TPUTIL_SCREEN_LOG");

  tputil::ProgramOutcome outcome;
  {
    tputil::HeadlessBackend backend(STDIN_FILENO);
    tputil::SystemClock clock(/*skip_pauses=*/true);
    tputil::Console console(backend, clock, options);
    outcome = tputil::RunProgram(console);
  }
  if (!outcome.report.empty()) std::fprintf(stderr, "%s\n", outcome.report.c_str());
  return outcome.status;
}
