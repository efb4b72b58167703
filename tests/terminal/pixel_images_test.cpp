// The pictures sent to terminals that show pixels, read back the way the
// terminal reads them.
#include "terminal/pixel_images.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "console/display.h"
#include "console/pixel_frame.h"
#include "graphics/graphics_colours.h"
#include "image/image_editor.h"
#include "support/scripted_console.h"
#include "terminal/graphics_probe.h"
#include "terminal/pixel_renderer.h"

namespace tputil {
namespace {

// A sixel image as a terminal paints it: the pixels set, each with the RGB
// of its colour register, from the image's top left.
struct SixelPaint {
  // Works as a small sixel interpreter: x and band are the print position, colour is the register
  // in use, and each data character paints up to six pixels downward from there. The tests then
  // compare the map of painted pixels with the frame the image was made from.
  explicit SixelPaint(const std::string& bytes) {
    EXPECT_EQ(bytes.substr(0, 9), "\x1bP0;1;0q\"") << "transparent background, raster attributes";
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\x1b\\");
    std::size_t i = bytes.find('"') + 1;
    const auto number = [&] {
      int value = 0;
      while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') value = value * 10 + (bytes[i++] - '0');
      return value;
    };
    number();
    ++i;  // aspect 1:1
    number();
    ++i;
    width = number();
    ++i;
    height = number();
    std::map<int, Rgb> registers;
    int colour = 0;
    int x = 0;
    int band = 0;
    while (i < bytes.size() - 2) {
      const char c = bytes[i];
      if (c == '#') {
        ++i;
        colour = number();
        // A number followed by ";" defines the register as well as selecting it; without one it
        // only selects a register defined earlier.
        if (bytes[i] == ';') {
          ++i;
          EXPECT_EQ(number(), 2);  // RGB in percent
          int levels[3];
          for (int& level : levels) {
            ++i;
            // Percent to 0..255, rounded to the nearest: 33 gives (8415 + 50) / 100 = 84.
            level = (number() * 255 + 50) / 100;
          }
          registers[colour] = {static_cast<std::uint8_t>(levels[0]), static_cast<std::uint8_t>(levels[1]),
                               static_cast<std::uint8_t>(levels[2])};
        }
        continue;
      }
      if (c == '$') {
        x = 0, ++i;
        continue;
      }
      if (c == '-') {
        x = 0, band += 6, ++i;
        continue;
      }
      // Without a "!" repeat the character stands for one column; "!12~" paints twelve full ones.
      int count = 1;
      if (c == '!') {
        ++i;
        count = number();
      }
      // Six bits counted from "?" (63): "~" is 126 and gives 63, all six rows, while "@" gives 1,
      // the top row alone.
      const int bits = bytes[i++] - '?';
      EXPECT_TRUE(bits >= 0 && bits < 64) << "not a sixel: " << bytes[i - 1];
      for (int n = 0; n < count; ++n, ++x) {
        for (int dy = 0; dy < 6; ++dy) {
          if ((bits >> dy & 1) == 0) continue;
          EXPECT_FALSE(painted.count({x, band + dy})) << "painted twice at " << x << "," << band + dy;
          painted[{x, band + dy}] = registers.at(colour);
        }
      }
    }
  }
  int width = 0;
  int height = 0;
  std::map<std::pair<int, int>, Rgb> painted;
};

// Neighbours in a row differ by 7 + y modulo 16, so row 0 changes at every pixel (0, 7, 14, 5)
// while row 9 is one colour, 5, throughout: the encoders meet single pixels and long runs alike.
PixelFrame Scattered() {
  PixelFrame frame;
  for (int y = 0; y < PixelFrame::kHeight; ++y) {
    for (int x = 0; x < PixelFrame::kWidth; ++x) frame.at(x, y) = static_cast<std::uint8_t>((x * 7 + y * 13 + x * y) % 16);
  }
  return frame;
}

TEST(SixelImage, PaintsEveryPixelOfItsRectangleOnceInItsColourAndNothingElse) {
  const PixelFrame frame = Scattered();
  struct Case {
    int scale;
    PixelRect rect;
  };
  // The small rectangles test the edges: 13 rows leave a third band of one row, and at scale 4 the
  // last one ends exactly at 1280 by 800, the picture's corner.
  for (const Case& c : {Case{1, {0, 0, 320, 200}}, Case{3, {0, 0, 960, 600}}, Case{2, {14, 26, 21, 13}},
                        Case{3, {35, 7, 1, 1}}, Case{4, {1271, 793, 9, 7}}}) {
    const SixelPaint paint(SixelImage(frame, c.scale, c.rect));
    EXPECT_EQ(paint.width, c.rect.width);
    EXPECT_EQ(paint.height, c.rect.height);
    // As the reader reports a pixel painted twice and the loop below rejects one outside, an equal
    // count means that none is missing.
    EXPECT_EQ(paint.painted.size(), static_cast<std::size_t>(c.rect.width * c.rect.height)) << c.scale;
    for (const auto& [place, rgb] : paint.painted) {
      const auto [dx, dy] = place;
      ASSERT_LT(dx, c.rect.width);
      ASSERT_LT(dy, c.rect.height);
      const Rgb expected = RgbOf(frame.at((c.rect.left + dx) / c.scale, (c.rect.top + dy) / c.scale));
      // Sixel colours are whole percents: a level comes back within 2.
      const auto near = [](int a, int b) { return a - b <= 2 && b - a <= 2; };
      ASSERT_TRUE(near(rgb.red, expected.red) && near(rgb.green, expected.green) && near(rgb.blue, expected.blue))
          << "scale " << c.scale << " at " << dx << "," << dy;
    }
  }
}

// Gathers six bits a digit and hands out a byte whenever eight are there: "TW" holds 12 bits,
// gives "M" and keeps 4 for the next digit.
std::string DecodeBase64(const std::string& encoded) {
  static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string data;
  unsigned value = 0;
  int bits = 0;
  for (char c : encoded) {
    if (c == '=') break;
    value = value << 6 | static_cast<unsigned>(digits.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      data += static_cast<char>((value >> bits) & 0xFF);
    }
  }
  return data;
}

// One command of the image protocol: its keys, and its data over all its chunks.
struct KittyCommandRead {
  std::map<std::string, std::string> keys;
  std::string data;
  int chunks = 0;
  int Key(const std::string& name) const { return std::stoi(keys.at(name)); }
};

// Splits the stream at each command's start and its closing escape, and folds a run of chunks into
// one entry, so that a picture sent in many pieces reads as one command.
std::vector<KittyCommandRead> ReadKitty(const std::string& bytes) {
  std::vector<KittyCommandRead> commands;
  std::string encoded;
  bool more = false;  // the last command goes on in the next chunk
  for (std::size_t at = bytes.find("\x1b_G"); at != std::string::npos; at = bytes.find("\x1b_G", at + 1)) {
    const std::size_t end = bytes.find("\x1b\\", at);
    // A command with no data has no ";" of its own, and the one found may belong to a later
    // command; the limit keeps the keys within this one.
    const std::size_t semicolon = std::min(bytes.find(';', at), end);
    std::map<std::string, std::string> keys;
    std::istringstream list(bytes.substr(at + 3, semicolon - at - 3));
    for (std::string item; std::getline(list, item, ',');) keys[item.substr(0, item.find('='))] = item.substr(item.find('=') + 1);
    if (!more) commands.push_back({});
    for (const auto& [name, value] : keys) commands.back().keys[name] = value;
    ++commands.back().chunks;
    if (semicolon < end) encoded += bytes.substr(semicolon + 1, end - semicolon - 1);
    more = keys.count("m") != 0 && keys.at("m") == "1";
    if (!more) {
      commands.back().data = DecodeBase64(encoded);
      encoded.clear();
    }
  }
  return commands;
}

TEST(KittyImage, PatchesCarryTheRectanglesPixelsInStripsOfOneChunk) {
  const PixelFrame frame = Scattered();
  for (const PixelRect rect : {PixelRect{10, 4, 5, 3}, PixelRect{0, 0, 1280, 800}, PixelRect{33, 7, 100, 41}}) {
    long pixels = 0;
    for (const KittyCommandRead& patch : ReadKitty(KittyPatch(frame, 4, rect))) {
      EXPECT_EQ(patch.chunks, 1);
      // a=f with r=1 edits the first frame in place, and X=1 replaces its pixels instead of
      // blending them.
      EXPECT_EQ(patch.keys.at("a"), "f");
      EXPECT_EQ(patch.keys.at("r"), "1");
      EXPECT_EQ(patch.keys.at("X"), "1");
      const int left = patch.Key("x"), top = patch.Key("y"), width = patch.Key("s"), height = patch.Key("v");
      ASSERT_EQ(patch.data.size(), static_cast<std::size_t>(width * height * 3));
      EXPECT_TRUE(left >= rect.left && top >= rect.top && left + width <= rect.left + rect.width &&
                  top + height <= rect.top + rect.height);
      pixels += width * height;
      for (int dy = 0; dy < height; ++dy) {
        for (int dx = 0; dx < width; ++dx) {
          // At scale 4, picture columns 10 to 14 come from frame columns 2, 2, 3, 3, 3.
          const Rgb rgb = RgbOf(frame.at((left + dx) / 4, (top + dy) / 4));
          const std::size_t at = static_cast<std::size_t>((dy * width + dx) * 3);
          ASSERT_EQ((Rgb{static_cast<std::uint8_t>(patch.data[at]), static_cast<std::uint8_t>(patch.data[at + 1]),
                         static_cast<std::uint8_t>(patch.data[at + 2])}),
                    rgb);
        }
      }
    }
    // The strips' areas must add up to the rectangle's: 15 for 5 by 3, 1024000 for the whole
    // picture.
    EXPECT_EQ(pixels, static_cast<long>(rect.width) * rect.height);
  }
  const std::vector<KittyCommandRead> whole = ReadKitty(KittyImage(frame, 3));
  ASSERT_EQ(whole.size(), 2u);
  EXPECT_EQ(whole[0].keys.at("a"), "d");  // the image shown before goes
  EXPECT_EQ(whole[1].keys.at("a"), "T");
  EXPECT_EQ(whole[1].Key("s"), 960);
  EXPECT_EQ(whole[1].Key("v"), 600);
  EXPECT_EQ(whole[1].data.size(), 960u * 600 * 3);
}

TEST(GraphicsProbe, ReadsWhatTerminalsAnswer) {
  struct Case {
    const char* answer;
    bool complete, sixel, kitty;
    int cell_width, cell_height, max_width, max_height;
    const char* typed;
  };
  for (const Case& c :
       {// Sixel, its cell size and the largest image.
        // Height comes before width in the cell reply, so "6;13;6" is 6 wide and 13 high; the 4
        // among the attributes after the class stands for sixel.
        Case{"\x1b[6;13;6t\x1b[?63;1;2;3;4;6;8;9;15;22;29c", true, true, false, 6, 13, 0, 0, ""},
        Case{"\x1b[?2;0;1000;1000S\x1b[?63;4c", true, true, false, 0, 0, 1000, 1000, ""},
        // The other protocol's answer before the attributes, without sixel.
        Case{"\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?62;c", true, false, true, 10, 20, 0, 0, ""},
        Case{"\x1b_Gi=31;ENOTSUPPORTED:x\x1b\\\x1b[?1;2c", true, false, false, 0, 0, 0, 0, ""},
        // A 4 that is the class, not an attribute; keys typed meanwhile kept.
        Case{"x\x1b[A\x1b[?4;6c", true, false, false, 0, 0, 0, 0, "x\x1b[A"},
        // Numbers beyond any screen: no cell size, the largest image no larger than a screen.
        Case{"\x1b[6;1000;500t\x1b[?63;4c", true, true, false, 0, 0, 0, 0, ""},
        Case{"\x1b[?2;0;2147483647;99999999999999999999999S\x1b[?63;4c", true, true, false, 0, 0, 8192, 8192, ""},
        // Not yet all there.
        Case{"\x1b[6;13;6t\x1b[?63;4", false, false, false, 6, 13, 0, 0, ""},
        Case{"", false, false, false, 0, 0, 0, 0, ""}}) {
    // `complete` hangs on the attributes reply having its final "c": the case cut off before it
    // still yields its cell size.
    const ProbeReplies replies = ReadProbeReplies(c.answer);
    EXPECT_EQ(replies.complete, c.complete) << c.answer;
    EXPECT_EQ(replies.sixel, c.sixel) << c.answer;
    EXPECT_EQ(replies.kitty, c.kitty) << c.answer;
    EXPECT_EQ(replies.cellWidth, c.cell_width);
    EXPECT_EQ(replies.cellHeight, c.cell_height);
    EXPECT_EQ(replies.maxWidth, c.max_width);
    EXPECT_EQ(replies.maxHeight, c.max_height);
    EXPECT_EQ(replies.typed, c.typed);
  }
}

TEST(PixelRenderer, TheLargestScaleThatFitsTheWindowAndTheLargestImage) {
  // The smaller of the two quotients decides, rounded down: 480/320 and 312/200 give 1, while
  // 1920/320 = 6 and 1000/200 = 5 give 5. An image limit of 0 means none; one 1000 wide allows 3.
  // A window narrower than 320 gives 0, no scale at all.
  EXPECT_EQ(PixelScale(480, 312, 0, 0), 1);
  EXPECT_EQ(PixelScale(720, 507, 0, 0), 2);
  EXPECT_EQ(PixelScale(1920, 1000, 0, 0), 5);
  EXPECT_EQ(PixelScale(1920, 1000, 1000, 1000), 3);
  EXPECT_EQ(PixelScale(319, 400, 0, 0), 0);
}

TEST(PixelRenderer, ChangedPixelsAreRedrawnInWholeCellsAndNothingElse) {
  const PixelFrame before = Scattered();
  struct Case {
    int scale, cell_width, cell_height;
  };
  // Cells and scaled pixels need not line up: at scale 2 with cells 7 wide, frame column 3 covers
  // picture columns 6 and 7 and so touches two cells.
  for (const Case& c : {Case{1, 6, 13}, Case{2, 7, 15}, Case{3, 10, 20}}) {
    PixelRenderer renderer(PixelProtocol::kSixel, c.cell_width, c.cell_height, c.scale);
    PixelFrame after = before;
    // Two single pixels far apart, a box, and the last pixel.
    after.at(3, 3) ^= 1;
    after.at(300, 150) ^= 1;
    for (int y = 50; y < 60; ++y) {
      for (int x = 100; x < 120; ++x) after.at(x, y) ^= 2;
    }
    after.at(319, 199) ^= 1;
    const std::vector<PixelRect> areas = renderer.ChangedAreas(before, after);
    EXPECT_LE(areas.size(), 4u + 20u);
    // Sums the redrawn area to bound it: at scale 1 with 6 by 13 cells the limit is 32 * 36 + 936
    // = 2088 of the picture's 64000 pixels.
    long covered = 0;
    for (const PixelRect& area : areas) {
      EXPECT_EQ(area.left % c.cell_width, 0);
      EXPECT_EQ(area.top % c.cell_height, 0);
      // The last cells are cut at the picture's edge: at scale 1 with cells 6 wide, the one
      // starting at 318 has only 2 columns left.
      EXPECT_LE(area.left + area.width, 320 * c.scale);
      EXPECT_LE(area.top + area.height, 200 * c.scale);
      covered += area.width * area.height;
    }
    const auto inside = [&](int x, int y) {
      for (const PixelRect& area : areas) {
        if (x >= area.left && x < area.left + area.width && y >= area.top && y < area.top + area.height) return true;
      }
      return false;
    };
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        if (before.at(x, y) != after.at(x, y)) {
          ASSERT_TRUE(inside(x * c.scale, y * c.scale)) << x << "," << y;
        }
      }
    }
    // Little more than the box and four cells around each point.
    EXPECT_LT(covered, (20 * c.scale + 2 * c.cell_width) * (10 * c.scale + 2 * c.cell_height) +
                           3 * 4 * c.cell_width * c.cell_height);
  }
}

TEST(PixelRenderer, AChangeOfMostOfThePictureGoesAsOneImage) {
  PixelRenderer renderer(PixelProtocol::kSixel, 6, 13, 2);
  PixelFrame frame;
  renderer.DrawWhole(frame);
  for (int y = 0; y < 150; ++y) {
    for (int x = 0; x < 320; ++x) frame.at(x, y) = 2;
  }
  const std::string bytes = renderer.DrawChanges(frame);
  EXPECT_EQ(bytes.find("\x1bP"), bytes.rfind("\x1bP"));
  EXPECT_EQ(bytes.substr(0, 9), "\x1b[?25l\x1b[H");
  // The frame just sent is now the known one, and drawing it again costs nothing.
  EXPECT_EQ(renderer.DrawChanges(frame), "");
}

TEST(PixelRenderer, AMoveOfTheEditorsCrossIsTwoSmallImages) {
  testing::ScriptedConsole run;
  ImageEditor editor;
  editor.imageWidth = 40;
  editor.imageHeight = 30;
  PlacePreview(editor);
  RedrawFromCells(run.console, editor);
  ShowMenuLine(run.console);
  ShowCursor(run.console, editor);
  const ScreenModel text;
  Display display(text, run.console.graphics());
  display.set_graphics_showing(true);
  for (int scale : {1, 2, 3}) {
    PixelRenderer renderer(PixelProtocol::kSixel, 6, 13, scale);
    renderer.DrawWhole(CapturePixelFrame(display));
    // Hidden while the editor still holds the old place; the fields change only between the two
    // calls.
    HideCursor(run.console, editor);
    editor.cursorColumn = editor.cursorColumn == 0 ? 5 : 0;
    editor.cursorRow = editor.cursorRow == 0 ? 5 : 0;
    ShowCursor(run.console, editor);
    const std::string bytes = renderer.DrawChanges(CapturePixelFrame(display));
    int images = 0;
    for (std::size_t at = bytes.find("\x1bP"); at != std::string::npos; at = bytes.find("\x1bP", at + 1)) ++images;
    // At least one image for the place the cross left and one for its new place; up to four, as a
    // cross may straddle cells.
    EXPECT_GE(images, 2);
    EXPECT_LE(images, 4);
    EXPECT_LT(bytes.size(), 600u) << scale;
  }
}

}  // namespace
}  // namespace tputil
