#include "terminal/terminal_output.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "io/cp437.h"
#include "terminal/terminal_colours.h"

namespace tputil {
namespace {

constexpr char32_t kUpperHalf = U'\u2580';
constexpr char32_t kLowerHalf = U'\u2584';

constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

int Distance(Rgb a, int red, int green, int blue) {
  const int dr = a.red - red;
  const int dg = a.green - green;
  const int db = a.blue - blue;
  return dr * dr + dg * dg + db * db;
}

void AppendNumber(std::string& out, int value) { out += std::to_string(value); }

// The colour of a frame cell: a PC colour, or one shaded (kShaded + n).
Rgb RgbOfFrameColour(int colour) { return colour >= kShaded ? ShadeOf(colour - kShaded) : RgbOf(colour); }

void AppendColour(std::string& out, int colour, bool foreground, DirectColour depth) {
  switch (depth) {
    case DirectColour::kTrueColour: {
      const Rgb rgb = RgbOfFrameColour(colour);
      out += foreground ? "38;2;" : "48;2;";
      AppendNumber(out, rgb.red);
      out += ';';
      AppendNumber(out, rgb.green);
      out += ';';
      AppendNumber(out, rgb.blue);
      return;
    }
    case DirectColour::k256:
      out += foreground ? "38;5;" : "48;5;";
      AppendNumber(out, Nearest256(RgbOfFrameColour(colour)));
      return;
    case DirectColour::k16: {
      // Sixteen colours have no shades: the bright or dark twin stands in.
      const int terminal = TerminalColour(colour >= kShaded ? (colour - kShaded) ^ 8 : colour);
      const int base = terminal < 8 ? (foreground ? 30 : 40) : (foreground ? 90 : 100);
      AppendNumber(out, base + (terminal & 7));
      return;
    }
    case DirectColour::k8: {
      // Neither shades nor bright colours: every colour is one of the eight.
      const int terminal = TerminalColour((colour >= kShaded ? colour - kShaded : colour) & 7);
      AppendNumber(out, (foreground ? 30 : 40) + terminal);
      return;
    }
  }
}

}  // namespace

DirectColour ChooseDirectColour(const char* colorterm, int colours, bool rgb) {
  if (rgb || colours >= (1 << 24)) return DirectColour::kTrueColour;
  if (colorterm != nullptr) {
    const std::string_view value = colorterm;
    if (value == "truecolor" || value == "24bit") return DirectColour::kTrueColour;
  }
  if (colours >= 256) return DirectColour::k256;
  return colours >= 16 ? DirectColour::k16 : DirectColour::k8;
}

int Nearest256(Rgb rgb) {
  int best = 16;
  int best_distance = -1;
  for (int index = 16; index < 256; ++index) {
    int red, green, blue;
    if (index < 232) {
      const int cube = index - 16;
      red = kCubeLevels[static_cast<std::size_t>(cube / 36)];
      green = kCubeLevels[static_cast<std::size_t>(cube / 6 % 6)];
      blue = kCubeLevels[static_cast<std::size_t>(cube % 6)];
    } else {
      red = green = blue = 8 + 10 * (index - 232);
    }
    const int distance = Distance(rgb, red, green, blue);
    if (best_distance < 0 || distance < best_distance) {
      best = index;
      best_distance = distance;
    }
  }
  return best;
}

FrameOffset CentredOffset(int frame_rows, int frame_columns, int lines, int columns) {
  return {std::max(lines - frame_rows, 0) / 2, std::max(columns - frame_columns, 0) / 2};
}

std::string HalfBlockBytes(const std::vector<CellRun>& runs, const Frame& frame, DirectColour depth,
                           FrameOffset offset) {
  std::string out;
  int foreground = -1;
  int background = -1;
  for (const CellRun& run : runs) {
    out += "\x1b[";
    AppendNumber(out, run.row + offset.rows);
    out += ';';
    AppendNumber(out, run.column + offset.columns);
    out += 'H';
    for (int i = 0; i < run.length; ++i) {
      FrameCell cell = frame.at(run.row, run.column + i);
      // A half block goes out as the lower half on the upper half's colour.
      // Block glyphs of many fonts leave a hairline at the top of the cell,
      // where the background shows: this way it is the colour next to it.
      if (cell.glyph == kUpperHalf) cell = {kLowerHalf, cell.background, cell.foreground};
      // A blank's foreground does not show.
      const bool new_foreground = cell.glyph != U' ' && cell.foreground != foreground;
      const bool new_background = cell.background != background;
      if (new_foreground || new_background) {
        out += "\x1b[";
        if (new_foreground) AppendColour(out, cell.foreground, true, depth);
        if (new_foreground && new_background) out += ';';
        if (new_background) AppendColour(out, cell.background, false, depth);
        out += 'm';
        if (new_foreground) foreground = cell.foreground;
        if (new_background) background = cell.background;
      }
      AppendUtf8(out, cell.glyph);
    }
  }
  if (!runs.empty()) out += "\x1b[0m";
  return out;
}

std::string CursorBytes(const Frame& frame, bool shown_before, FrameOffset offset) {
  if (!frame.cursorVisible) return "\x1b[?25l";
  std::string out = "\x1b[";
  AppendNumber(out, frame.cursorRow + offset.rows);
  out += ';';
  AppendNumber(out, frame.cursorColumn + offset.columns);
  out += 'H';
  if (!shown_before) out += "\x1b[?25h";
  return out;
}

}  // namespace tputil
