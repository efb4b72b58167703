/*
 * RunScript plays a string of keys against a scripted console, lets the program write its screen
 * log to a temporary file, and then turns that file into the list of screens. ParseScreenLog does
 * the splitting by the "=== " header lines, and RowOf picks one row out of a result.
 */
#include "support/program_run.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tputil::testing {

std::vector<std::string> ParseScreenLog(const std::string& text, std::string_view moment) {
  std::vector<std::string> screens;
  std::istringstream in(text);
  bool wanted = false;
  for (std::string line; std::getline(in, line);) {
    // This case must come before the general one, which would take the line for a moment called
    // "graphics".
    if (line == "=== graphics") {
      // Graphics screens are recorded at waits only, whole, this line first.
      wanted = moment == "screen";
      if (wanted) screens.emplace_back(line + "\n");
    } else if (line.starts_with("=== ")) {
      // "=== pause" gives "pause" here; lines under a header of another moment are skipped until
      // the next header.
      wanted = line.substr(4) == moment;
      if (wanted) screens.emplace_back();
    } else if (wanted) {
      screens.back() += line + "\n";
    }
  }
  return screens;
}

std::string ProgramRunResult::RowOf(std::size_t index, int row) const {
  std::istringstream in(screens.at(index));
  std::string line;
  // A row past the last gives "", since each line of a screen was stored with its newline and the
  // failing read empties `line`.
  for (int i = 0; i < row && std::getline(in, line); ++i) {
  }
  return line;
}

ProgramRunResult RunScript(std::string_view keys, ConsoleOptions options, const std::string& database) {
  // The process id keeps test programs that run side by side apart; runs within one process share
  // the name, so the old file is removed first.
  const std::string log =
      (std::filesystem::temp_directory_path() / ("tputil-screens-" + std::to_string(::getpid()))).string();
  std::filesystem::remove(log);
  options.screenLogPath = log;
  ProgramRunResult result;
  {
    // The inner block ends the console's life before the log is read back.
    ScriptedConsole scripted(options);
    scripted.backend.Type(keys);
    result.outcome = RunProgram(scripted.console, database);
    result.bells = scripted.backend.bells();
    result.slept = scripted.clock.slept();
    result.pauses = scripted.clock.paused_screens();
  }
  std::ifstream in(log, std::ios::binary);
  result.screens = ParseScreenLog(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  std::filesystem::remove(log);
  return result;
}

}  // namespace tputil::testing
