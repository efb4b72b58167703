// The tool that writes a graphics screen of a screen log as a PNG.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "console/screen_log.h"
#include "support/temp_dir.h"

namespace tputil {
namespace {

using testing::TempDir;

// Gives the tool's exit code, or -1 when the shell did not exit normally. The arguments reach the
// shell unquoted, so a blank in a path would split it in two.
int RunTool(const std::string& arguments) {
  const int status = std::system((std::string(TPUTIL_PNG_TOOL) + " " + arguments + " 2>/dev/null").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Needs four bytes from `at` on. The cast keeps a byte past 127 from being sign-extended over the
// higher ones; 00 00 01 40 gives 1 * 256 + 64 = 320.
std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

TEST(ScreenLogPng, WritesTheChosenGraphicsScreen) {
  TempDir dir;
  {
    // The log is destroyed at the end of this block, before the tool opens its file.
    ScreenLog log(dir / "log.txt");
    log.Append(ScreenModel{}, ScreenLog::Moment::kWait);
    GraphicsScreen screen;
    screen.FilledBox(0, 0, 319, 199, 2);
    log.Append(screen);
    log.Append(GraphicsScreen{});
  }
  // Screens count from 1 and text screens are not counted: the filled box is screen 1 although a
  // text screen precedes it.
  EXPECT_EQ(RunTool(dir / "log.txt " + dir / "first.png --screen 1 --palette 1"), 0);
  EXPECT_EQ(RunTool(dir / "log.txt " + dir / "last.png"), 0);
  const std::string png = dir.Read("first.png");
  // The 8 byte signature and the 25 byte IHDR chunk make 33. Stopping here keeps the reads below
  // inside the string.
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(BigEndian(png, 16), 320u);
  EXPECT_EQ(BigEndian(png, 20), 200u);
  EXPECT_NE(png, dir.Read("last.png"));  // magenta everywhere, and black
}

TEST(ScreenLogPng, RefusesLogsWithoutAWholeGraphicsScreen) {
  TempDir dir;
  dir.Write("text.txt", "=== screen\nhello\n");
  dir.Write("cut.txt", "=== graphics\n" + std::string(320, '0') + "\n");
  dir.Write("bad.txt", "=== graphics\n" + std::string(319, '0') + "4\n");
  for (const char* log : {"text.txt", "cut.txt", "bad.txt", "missing.txt"}) {
    EXPECT_EQ(RunTool(dir / log + " " + dir / "out.png"), 1) << log;
  }
  std::string one = "=== graphics\n";
  for (int row = 0; row < 200; ++row) one += std::string(320, '1') + "\n";
  dir.Write("one.txt", one);
  // A missing output name is a usage error, 2, unlike the 1 of a refused log or option value.
  EXPECT_EQ(RunTool(dir / "text.txt"), 2);
  EXPECT_EQ(RunTool(dir / "one.txt " + dir / "out.png --screen 2"), 1);
  EXPECT_EQ(RunTool(dir / "one.txt " + dir / "out.png --background 16"), 1);
  // Has to come before the last run, which succeeds and may create the file.
  EXPECT_FALSE(dir.Exists("out.png"));
  EXPECT_EQ(RunTool(dir / "one.txt " + dir / "out.png --screen 1 --background 15"), 0);
}

}  // namespace
}  // namespace tputil
