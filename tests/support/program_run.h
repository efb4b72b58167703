// One whole run of the program in-process: a script of keys in, the screens
// it waited on, its outcome, its beeps and its pauses out.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "shell/program.h"
#include "support/scripted_console.h"

namespace tputil::testing {

struct ProgramRunResult {
  ProgramOutcome outcome;
  // The screen at every wait for the keyboard, as the screen log holds it;
  // a graphics screen with its "=== graphics" line first.
  std::vector<std::string> screens;
  int bells = 0;
  std::chrono::milliseconds slept{0};
  // The screen at every pause, where messages are shown.
  std::vector<std::string> pauses;

  const std::string& last() const { return screens.back(); }
  // Row `row` (from 1) of screen `index`.
  std::string RowOf(std::size_t index, int row) const;
};

// Runs the program in the current directory on `keys` ("\n" for Enter).
// `database` is opened at start-up as a name given on the command line is.
ProgramRunResult RunScript(std::string_view keys, ConsoleOptions options = {}, const std::string& database = {});

// The screens of a screen log file recorded at one kind of moment: "screen"
// for the waits for an answer, "pause" for the timed pauses. A graphics
// screen is a wait's whole record, its "=== graphics" line included.
std::vector<std::string> ParseScreenLog(const std::string& text, std::string_view moment = "screen");

}  // namespace tputil::testing
