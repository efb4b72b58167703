#include <gtest/gtest.h>

#include "support/binary_run.h"
#include "support/temp_dir.h"

namespace tputil {
namespace {

using testing::RunBinary;
using testing::TempDir;

TEST(HeadlessBinary, RunsFromStartUpToChoice99) {
  TempDir dir;
  // CR LF counts as one Enter; LF alone and CR alone end lines too.
  auto run = RunBinary("\r\nc\r99\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  ASSERT_EQ(run.screens.size(), 3u);
  EXPECT_EQ(run.screens[0].substr(0, 30), "REPORT:Print, Examine database");
  EXPECT_EQ(run.screens[2].substr(0, 19), "NO DATABASE IN USE\n");
  // Every screen is 25 rows with trailing blanks dropped.
  for (const std::string& screen : run.screens) {
    EXPECT_EQ(std::count(screen.begin(), screen.end(), '\n'), 25);
    EXPECT_EQ(screen.find(" \n"), std::string::npos);
  }
}

TEST(HeadlessBinary, EndsWithStatus3WhenTheInputEnds) {
  TempDir dir;
  auto run = RunBinary("\nc\n");
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.errors, "input ended\n");
  EXPECT_EQ(run.screens.size(), 3u);
}

}  // namespace
}  // namespace tputil
