// What a user reads outside the program: the manual page, and the help file
// as cmake --install puts it beside the program.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/binary_run.h"
#include "support/temp_dir.h"

namespace tputil {
namespace {

using testing::TempDir;

// The bytes are read unchanged, line ends included. A file that cannot be opened gives an empty
// string.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The status stays -1 when the command could not be started or did not end by itself, for example
// when a signal stopped it.
struct CommandResult {
  int status = -1;
  std::string output;  // standard output and standard error together
};

CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  // The command goes through the shell, so callers must quote paths that may hold blanks.
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  // The pipe is read to its end before pclose waits for the command; a command with much output
  // would otherwise block on a full pipe.
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, got);
  const int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

const std::string kManPage = std::string(TPUTIL_SOURCE_DIR) + "/doc/tputil.1";

TEST(Documentation, TheManualPageFormatsWithoutWarnings) {
  // -ww turns on groff's warnings and -z suppresses the formatted page, so whatever is left in the
  // output is a complaint.
  const CommandResult check = RunCommand("groff -ww -z -man '" + kManPage + "'");
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.output, "");
  // The options passed on with -P turn off bold, underlining and overstriking, so a heading is
  // plain text that can be searched for.
  const CommandResult text = RunCommand("groff -ww -man -Tascii -P-cbou '" + kManPage + "'");
  ASSERT_EQ(text.status, 0) << text.output;
  // In the order manual pages keep, SEE ALSO last.
  std::size_t after = 0;
  for (const char* heading : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FILES", "ENVIRONMENT", "HEADLESS MODE",
                              "EXIT STATUS", "SEE ALSO"}) {
    // Each search begins where the last heading was found, so one that stands too early counts as
    // missing. After a miss the position stays, and the later headings are still checked.
    const std::size_t at = text.output.find(std::string("\n") + heading + "\n", after);
    EXPECT_NE(at, std::string::npos) << heading << " missing or out of order";
    if (at != std::string::npos) after = at;
  }
  for (const char* name : {"tp.ini", "pass.ace", "tallypad.hlp", "TPUTIL_PRINTER", "TPUTIL_SCREEN_LOG", "=== screen",
                           "=== pause", "=== graphics"}) {
    EXPECT_NE(text.output.find(name), std::string::npos) << name;
  }
}

TEST(Documentation, TheReadmeNamesEveryChoiceOfTheMainMenu) {
  const std::string readme = ReadFile(std::string(TPUTIL_SOURCE_DIR) + "/README.md");
  for (const char* choice : {"(choice 1)", "(choice 2)", "(choice 3)", "(choice 4)", "(choice 5)", "(choice 90)",
                             "(choices 91 to 98)", "choice 99"}) {
    EXPECT_NE(readme.find(choice), std::string::npos) << choice;
  }
}

TEST(Documentation, TheInstalledProgramFindsTheInstalledHelpFile) {
  TempDir prefix;
  // Installing into a temporary prefix gives the program the folder layout a user gets, with bin
  // and share side by side.
  const CommandResult install =
      RunCommand(std::string("'") + TPUTIL_CMAKE + "' --install '" + TPUTIL_BUILD_DIR + "' --prefix '" +
          prefix.path().string() + "'");
  ASSERT_EQ(install.status, 0) << install.output;
  EXPECT_EQ(ReadFile(prefix.path() / "share/tputil/tallypad.hlp"),
            ReadFile(std::string(TPUTIL_SOURCE_DIR) + "/doc/tallypad.hlp"));
  EXPECT_EQ(ReadFile(prefix.path() / "share/man/man1/tputil.1"), ReadFile(kManPage));

  // Started from a folder without a help file of its own.
  TempDir elsewhere;
  // Choice 90 opens the help, the empty line after it cancels at the index, and 99 ends the
  // program. The help index is the fourth screen, hence the check for at least four before it is
  // read.
  auto run = testing::RunBinaryAt((prefix.path() / "bin/tputil").string(), "\nc\n90\n\n99\n");
  EXPECT_EQ(run.status, 0) << run.errors;
  ASSERT_GE(run.screens.size(), 4u);
  EXPECT_NE(run.screens[3].find("TPUTIL - Tallypad Utilities: help"), std::string::npos) << run.screens[3];
  EXPECT_NE(run.screens[3].find("Enter SCREEN NUMBER or Enter to cancel:"), std::string::npos);
}

}  // namespace
}  // namespace tputil
