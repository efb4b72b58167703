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
// The line-drawing glyphs, up to the block elements.
constexpr char32_t kBoxDrawing = U'\u2500';
constexpr char32_t kBlockElements = U'\u2580';

constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

// Squared distance is enough to rank colours; with channels of 0 to 255 it is at most 3 * 255 *
// 255 = 195075, well within an int.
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

// The colour a frame cell shows in its upper and in its lower half.
int UpperColour(const FrameCell& cell) { return cell.glyph == kUpperHalf ? cell.foreground : cell.background; }
int LowerColour(const FrameCell& cell) { return cell.background; }

}  // namespace

bool TurnedDown(const Frame& frame, int row, int column) {
  const FrameCell& cell = frame.at(row, column);
  if (cell.glyph != kUpperHalf) return false;
  const int upper = cell.foreground;
  const int lower = cell.background;
  // The colours beyond the cell's top and bottom edges; the frame's edge
  // stands for the cell's own.
  const int above = row > 1 ? LowerColour(frame.at(row - 1, column)) : lower;
  const int below = row < frame.rows ? UpperColour(frame.at(row + 1, column)) : upper;
  // The glyph's outer edge is where a hairline of the background may show:
  // beside a neighbour of the background's colour, nothing shows.
  const bool upper_safe = lower == above;
  const bool lower_safe = upper == below;
  if (upper_safe != lower_safe) return lower_safe;
  if (upper_safe) return true;
  // Neither: a hairline between two colours shows least.
  return below != lower || above == upper;
}

std::vector<CellRun> HalfBlockRuns(const Frame& last, const Frame& next) {
  if (last.rows != next.rows || last.columns != next.columns || !next.graphics) return ChangedRuns(last, next);
  // A changed cell may turn the half blocks above and below it: those are
  // drawn again too, as if they had changed. A glyph of lines (the cross)
  // may draw a pixel beyond its cell, which only drawing the cells beside
  // it takes away.
  Frame seen = last;
  for (int row = 1; row <= next.rows; ++row) {
    for (int column = 1; column <= next.columns; ++column) {
      const FrameCell& was = last.at(row, column);
      if (was == next.at(row, column)) continue;
      for (int neighbour : {row - 1, row + 1}) {
        if (neighbour < 1 || neighbour > next.rows) continue;
        if (TurnedDown(last, neighbour, column) != TurnedDown(next, neighbour, column)) {
          seen.at(neighbour, column).glyph = U'\0';
        }
      }
      if (was.glyph < kBoxDrawing || was.glyph >= kBlockElements) continue;
      for (int beside : {column - 1, column + 1}) {
        if (beside >= 1 && beside <= next.columns) seen.at(row, beside).glyph = U'\0';
      }
    }
  }
  return ChangedRuns(seen, next);
}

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
      // Red counts in 36s, green in 6s, blue in ones: index 59 is cube 43 = 36 + 6 + 1, so level
      // 95 in all three.
      const int cube = index - 16;
      red = kCubeLevels[static_cast<std::size_t>(cube / 36)];
      green = kCubeLevels[static_cast<std::size_t>(cube / 6 % 6)];
      blue = kCubeLevels[static_cast<std::size_t>(cube % 6)];
    } else {
      red = green = blue = 8 + 10 * (index - 232);
    }
    const int distance = Distance(rgb, red, green, blue);
    // Strictly less, so a tie keeps the lower index, the cube before the ramp.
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
      if (TurnedDown(frame, run.row, run.column + i)) cell = {kLowerHalf, cell.background, cell.foreground};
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
