// A batch run ended by a signal part way leaves no output a package could
// take for whole, and no temporary beside it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/dbf_builder.h"
#include "support/temp_dir.h"

namespace tputil {
namespace {

// Whether a temporary of the run's outputs is under `folder` yet.
bool TemporaryExists(const std::filesystem::path& folder) {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored)) {
    if (entry.path().filename().string().find(".tputil-") != std::string::npos) return true;
  }
  return false;
}

void WriteBig(const std::string& path, int records) {
  testing::DbfBuilder big;
  big.AddField("NAME", 'C', 20);
  big.AddField("PAY", 'N', 10, 2);
  big.AddField("HIRED", 'D', 8);
  for (int i = 0; i < records; ++i)
    big.AddRecord({"Name " + std::to_string(i), std::to_string(i % 9999) + ".25", "19900225"});
  big.WriteTo(path);
}

// Starts tputil with `arguments`, sends `ending` once its first temporary
// is there, and gives its wait status; -1 when it ended before.
int SignalPartWay(const testing::TempDir& dir, const std::vector<std::string>& arguments, int ending) {
  const pid_t child = ::fork();
  if (child == 0) {
    std::vector<char*> argv{const_cast<char*>(TPUTIL_BINARY)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    for (const int each : {SIGINT, SIGTERM, SIGHUP}) std::signal(each, SIG_DFL);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  while (!TemporaryExists(dir.path())) {
    if (::waitpid(child, &status, WNOHANG) == child) return -1;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ::kill(child, ending);
  ::waitpid(child, &status, 0);
  return status;
}

TEST(BatchSignal, ARunEndedPartWayLeavesNoOutputAndNoTemporary) {
  testing::TempDir dir;
  testing::DbfBuilder big;
  big.AddField("NAME", 'C', 20);
  big.AddField("PAY", 'N', 10, 2);
  big.AddField("HIRED", 'D', 8);
  for (int i = 0; i < 400000; ++i)
    big.AddRecord({"Name " + std::to_string(i), std::to_string(i % 9999) + ".25", "19900225"});
  big.WriteTo(dir / "BIG.DBF");
  struct Case {
    std::vector<std::string> arguments;
    int signal;
  };
  const Case cases[] = {
      {{"--csv", "BIG.DBF"}, SIGINT},
      {{"--sav", "BIG.DBF"}, SIGTERM},
      {{"--sdf", "BIG.DBF", "--reader", "r", "--reader", "pspp"}, SIGHUP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    const int status = SignalPartWay(dir, c.arguments, c.signal);
    if (status == -1) {
      ADD_FAILURE() << "the run ended before its output appeared";
      continue;
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) left.push_back(entry.path().filename());
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      // The machine wrote the whole file before the signal came: nothing to show.
      for (const std::string& name : left) {
        if (name != "BIG.DBF") std::filesystem::remove(dir.path() / name);
      }
      continue;
    }
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), c.signal);
    EXPECT_EQ(left, std::vector<std::string>{"BIG.DBF"});
  }
}

// A run of several databases passes the signal on to the runs of each; none
// leaves a temporary, and what was put in place is whole.
TEST(BatchSignal, ARunOfManyDatabasesEndedPartWayLeavesNoTemporary) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir.path() / "in");
  for (const char* name : {"in/A.DBF", "in/B.DBF", "in/C.DBF"}) WriteBig(dir / name, 300000);
  const int status = SignalPartWay(dir, {"--csv", "in", "--output", "out", "--jobs", "2"}, SIGTERM);
  ASSERT_NE(status, -1) << "the run ended before its output appeared";
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_FALSE(TemporaryExists(dir.path() / "out"));
  for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "out")) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string csv((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 300001) << entry.path();
  }
}

}  // namespace
}  // namespace tputil
