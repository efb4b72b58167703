/*
 * Checks that an output is written under a hidden temporary name and takes its real name only when
 * asked. Each test works in a fresh temporary folder, names its output relative to it, and then
 * looks at what the folder holds. The order under test is write, Close, PutInPlace; leaving out
 * the last step must leave no trace. The remaining cases cover links, devices, a bad folder and
 * death by signal.
 */
#include "io/staged_output.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "io/failure.h"
#include "support/temp_dir.h"

namespace tputil {
namespace {

// Sorted because directory_iterator gives entries in no set order; dot files are included, so a
// leftover temporary shows up.
std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

constexpr int kPlace = 1;

TEST(StagedOutput, AppearsUnderItsNameOnlyOnceWholeAndKeepsAnEarlierFilesPermissions) {
  testing::TempDir dir;
  dir.Write("OUT.TXT", "earlier");
  ::chmod((dir / "OUT.TXT").c_str(), 0640);
  {
    StagedOutput out("OUT.TXT", kPlace);
    EXPECT_TRUE(out.staged());
    out.file().WriteRaw("new bytes\r\n");
    out.Close();
    EXPECT_EQ(dir.Read("OUT.TXT"), "earlier") << "not in place before it is put there";
    out.PutInPlace();
  }
  EXPECT_EQ(dir.Read("OUT.TXT"), "new bytes\r\n");
  struct stat info;
  ASSERT_EQ(::stat((dir / "OUT.TXT").c_str(), &info), 0);
  // The mask drops the file type bits, leaving the 0640 that the replaced file had.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"OUT.TXT"});
}

TEST(StagedOutput, AnOutputNotPutInPlaceLeavesNothing) {
  testing::TempDir dir;
  {
    StagedOutput out("NEW.TXT", kPlace);
    // Neither Close nor PutInPlace follows, so the destructor alone has to remove the 3 MiB
    // temporary.
    out.file().WriteRaw(std::string(3 << 20, 'x'));
  }
  EXPECT_TRUE(Names(dir.path()).empty());
}

TEST(StagedOutput, ALinkHasTheFileItNamesReplacedAndADeviceIsWrittenStraight) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir.path() / "sub");
  dir.Write("sub/target.txt", "old");
  std::filesystem::create_symlink("sub/target.txt", dir.path() / "link.txt");
  {
    StagedOutput out("link.txt", kPlace);
    out.file().WriteRaw("new");
    out.Close();
    out.PutInPlace();
  }
  // is_symlink looks at the link itself, so this fails if the new file was renamed over the link
  // instead of over its target.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "link.txt"));
  EXPECT_EQ(dir.Read("sub/target.txt"), "new");

  StagedOutput null("/dev/null", kPlace);
  EXPECT_FALSE(null.staged());
  null.file().WriteRaw("gone");
  null.Close();
  null.PutInPlace();
}

TEST(StagedOutput, AFolderThatIsNoFolderFailsNamingTheOutput) {
  testing::TempDir dir;
  dir.Write("FILE", "");
  try {
    StagedOutput out("FILE/OUT.TXT", kPlace);
    FAIL() << "opened";
  } catch (const Failure& failure) {
    // The failure carries the name the caller gave, not that of the temporary.
    EXPECT_EQ(failure.path(), "FILE/OUT.TXT");
    EXPECT_EQ(failure.Description(), "path not found");
  }
}

// A signal that ends the program takes the temporaries with it; kill -9,
// which nothing can catch, leaves one under its hidden name, never a file
// under the output's name.
TEST(StagedOutput, ASignalRemovesTheTemporariesAndStillEndsTheProgram) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGKILL}) {
    SCOPED_TRACE(signal);
    testing::TempDir dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // As a program started from a terminal has them, whoever runs the tests.
      for (const int each : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) std::signal(each, SIG_DFL);
      // Has to follow the reset to SIG_DFL above, which would otherwise undo the handlers.
      RemoveTemporariesOnSignals();
      StagedOutput first("A.csv", kPlace);
      StagedOutput second("B.sps", kPlace);
      first.file().WriteRaw("half");
      first.file().Flush();
      ::raise(signal);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Reaching _exit(0) in the child would make this false: the handler must clean up and still
    // let the signal kill the process.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), signal);
    const std::vector<std::string> left = Names(dir.path());
    if (signal == SIGKILL) {
      EXPECT_EQ(left.size(), 2u);
      for (const std::string& name : left) EXPECT_EQ(name[0], '.') << name;
    } else {
      EXPECT_TRUE(left.empty()) << left.front();
    }
  }
}

}  // namespace
}  // namespace tputil
