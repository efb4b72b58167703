// The image maker in real terminals that show pictures, keys typed through
// the X server: a screenshot holds the screen log's 320x200 picture pixel
// for pixel, at the largest whole scale the window holds, in the colours of
// the chosen background and palette. xterm shows sixel images; kitty, where
// installed, its own protocol.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "graphics/graphics_colours.h"
#include "support/temp_dir.h"
#include "support/text.h"
#include "support/x_terminal.h"

namespace tputil {
namespace {

using testing::Screenshot;
using testing::TempDir;
using testing::XTerminal;

// The last graphics screen of the log, as 200 rows of colour digits.
std::vector<std::string> LastPicture(const std::string& log) {
  const std::size_t at = log.rfind("=== graphics\n");
  if (at == std::string::npos) return {};
  std::vector<std::string> rows;
  std::size_t line = at + 13;
  for (int y = 0; y < 200; ++y) {
    const std::size_t end = log.find('\n', line);
    if (end == std::string::npos || end - line != 320) return {};
    rows.push_back(log.substr(line, 320));
    line = end + 1;
  }
  return rows;
}

bool Near(const std::uint8_t* shot, Rgb rgb) {
  const auto near = [](int a, int b) { return a - b <= 3 && b - a <= 3; };
  return near(shot[0], rgb.red) && near(shot[1], rgb.green) && near(shot[2], rgb.blue);
}

// The scale at which the screenshot holds the picture, every screen pixel
// of it, within the first few pixels from the top left; 0 when it does not.
int ScaleShown(const Screenshot& shot, const std::vector<std::string>& picture, int background, int palette) {
  if (picture.size() != 200 || shot.width == 0) return 0;
  const auto expected = [&](int x, int y) { return RgbOf(PcColourOf(picture[y][x] - '0', background, palette)); };
  for (int scale = 5; scale >= 1; --scale) {
    for (int top = 0; top < 24; ++top) {
      for (int left = 0; left < 24; ++left) {
        if (left + 320 * scale > shot.width || top + 200 * scale > shot.height) continue;
        bool shown = true;
        // A quick look at scattered pixels first, then every one.
        for (int i = 0; i < 400 && shown; ++i) {
          const int x = i * 97 % 320;
          const int y = i * 61 % 200;
          shown = Near(shot.at(left + x * scale, top + y * scale), expected(x, y));
        }
        for (int y = 0; y < 200 * scale && shown; ++y) {
          for (int x = 0; x < 320 * scale && shown; ++x) shown = Near(shot.at(left + x, top + y), expected(x / scale, y / scale));
        }
        if (shown) return scale;
      }
    }
  }
  return 0;
}

class ImageMakerInPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XTerminal::Available()) GTEST_SKIP() << "Xvfb, xterm, xdotool, xwd or ImageMagick is not installed";
  }

  // The scale at which a screenshot first holds the log's last picture
  // (at `scale` when given), within a few seconds; 0 when none does.
  int WaitForPicture(int scale = 0) {
    int shown = 0;
    for (int attempt = 0; attempt < 40; ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      picture_ = LastPicture(testing::ReadAll(dir_ / "screen.log"));
      shown = ScaleShown(term_->Shoot(), picture_, 1, 1);
      if (shown != 0 && (scale == 0 || shown == scale)) return shown;
    }
    return shown;
  }

  bool WaitForLog(const std::string& text) {
    for (int attempt = 0; attempt < 300; ++attempt) {
      if (testing::ReadAll(dir_ / "screen.log").find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // The program in xterm of `columns` by `rows` (in the font `face`, when
  // given), on to a new 40 by 30 image with a few cells of every colour
  // painted, then F1 and F2 once each.
  void PaintInTerminal(const std::string& environment, XTerminal::Kind kind = XTerminal::Kind::kXterm,
                       int columns = 120, int rows = 40, const std::string& face = "") {
    term_ = std::make_unique<XTerminal>(
        "cd '" + dir_.path().string() + "' && TPUTIL_SCREEN_LOG=screen.log " + environment + " exec " TPUTIL_BINARY,
        columns, rows, kind, face);
    if (kind == XTerminal::Kind::kKitty && !term_->window_shown()) {
      GTEST_SKIP() << "kitty opened no window on the virtual display (no OpenGL there?)";
    }
    ASSERT_TRUE(term_->window_shown());
    ASSERT_TRUE(WaitForLog("Enter dBase III file to use"));
    term_->Type("", true);
    ASSERT_TRUE(WaitForLog("Enter letter of choice:"));
    term_->Type("C", true);
    ASSERT_TRUE(WaitForLog("Enter choice :"));
    term_->Type("5", true);
    ASSERT_TRUE(WaitForLog("Specify (N)ew image, (O)ld or (E)nd:"));
    term_->Type("N", true);
    term_->Type("40", true);
    term_->Type("30", true);
    ASSERT_TRUE(WaitForLog("F1/2-Col (D)ir (G)et (S)ave (N)ew (E)nd"));
    term_->Key("1 Right 2 Right 3 Down 1 Down 2 End 3 Next 1 Left 2 Home Down F1 F2");
  }

  TempDir dir_;
  std::unique_ptr<XTerminal> term_;
  std::vector<std::string> picture_;
};

TEST_F(ImageMakerInPixels, XtermShowsThePicturePixelForPixelAsSixelImages) {
  PaintInTerminal("");
  if (HasFatalFailure()) return;
  // The window is 720 by 520 pixels: scale 2 fits, 3 does not.
  EXPECT_EQ(WaitForPicture(), 2);
  const std::vector<std::string>& picture = picture_;
  ASSERT_EQ(picture.size(), 200u);
  // The painted cells are in it: the top row's first three, in colours 1,
  // 2 and 3 between grid lines of colour 3.
  EXPECT_EQ(picture[3].substr(2, 17), "11111322222333333") << picture[3];
}

// Started at 80x25, where only scale 1 fits, and grown to a window where
// scale 3 does: the terminal is asked again, and the picture grows.
TEST_F(ImageMakerInPixels, GrowingTheWindowRaisesTheScale) {
  PaintInTerminal("", XTerminal::Kind::kXterm, 80, 25);
  if (HasFatalFailure()) return;
  EXPECT_EQ(WaitForPicture(), 1);
  term_->Resize(1000, 700);
  EXPECT_EQ(WaitForPicture(3), 3);
}

// The number of pixels of the screenshot's grid that differ from those
// above and below them, which are alike: hairlines and stray dots.
int Hairlines(const Screenshot& shot) {
  const auto differ = [](const std::uint8_t* a, const std::uint8_t* b, int by) {
    for (int i = 0; i < 3; ++i) {
      if (a[i] - b[i] > by || b[i] - a[i] > by) return true;
    }
    return false;
  };
  int hairlines = 0;
  // The grid is the left four fifths of the picture, above the prompt line.
  for (int y = 1; y < shot.height * 17 / 20; ++y) {
    for (int x = 0; x < shot.width * 3 / 5; ++x) {
      if (!differ(shot.at(x, y - 1), shot.at(x, y + 1), 8) && differ(shot.at(x, y - 1), shot.at(x, y), 40)) ++hairlines;
    }
  }
  return hairlines;
}

// The same picture in character cells, in sizes of a font whose block
// glyphs leave a hairline at the top or at the bottom of their cell, and
// whose cross draws a pixel beyond its cell: no line one pixel high and no
// stray dot of another colour shows anywhere in the grid.
TEST_F(ImageMakerInPixels, InCharacterCellsNoHairlineCrossesTheGrid) {
  if (std::system("fc-list 'DejaVu Sans Mono' | grep -q .") != 0) GTEST_SKIP() << "DejaVu Sans Mono is not installed";
  for (const char* face : {"DejaVu Sans Mono:size=10", "DejaVu Sans Mono:size=11"}) {
    SCOPED_TRACE(face);
    PaintInTerminal("TPUTIL_GRAPHICS=cells", XTerminal::Kind::kXterm, 160, 50, face);
    if (HasFatalFailure()) return;
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const Screenshot shot = term_->Shoot();
    ASSERT_GT(shot.width, 1000);
    EXPECT_EQ(Hairlines(shot), 0);
  }
}

TEST_F(ImageMakerInPixels, KittyShowsThePicturePixelForPixelWithItsOwnProtocol) {
  if (!XTerminal::Available(XTerminal::Kind::kKitty)) GTEST_SKIP() << "kitty is not installed";
  PaintInTerminal("", XTerminal::Kind::kKitty);
  if (HasFatalFailure() || IsSkipped()) return;
  // 120 by 40 cells of a font larger than xterm's: scale 2 at least.
  EXPECT_GE(WaitForPicture(), 2);
}

TEST_F(ImageMakerInPixels, WithCellsAskedForTheSameTerminalShowsCharacterCells) {
  PaintInTerminal("TPUTIL_GRAPHICS=cells");
  if (HasFatalFailure()) return;
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_EQ(ScaleShown(term_->Shoot(), LastPicture(testing::ReadAll(dir_ / "screen.log")), 1, 1), 0);
}

}  // namespace
}  // namespace tputil
