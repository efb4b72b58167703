#include "terminal/terminal_backend.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "console/graphics_frame.h"
#include "console/pixel_frame.h"
#include "io/cp437.h"
#include "io/recovery.h"
#include "io/write_fully.h"
#include "terminal/curses_api.h"

namespace tputil {
namespace {

constexpr Clock::Milliseconds kFrameInterval{33};
// The report polls the keyboard after every record; asking the terminal
// more often than this would cost a system call each time and see no more.
constexpr Clock::Milliseconds kPollInterval{10};
// How long a wait for a key sleeps before it looks at the signal flags (a
// signal also ends the wait at once).
constexpr Clock::Milliseconds kWaitSlice{100};

constexpr const char* kTooSmall = "Please make the terminal at least 80 columns by 25 rows";

void InitColourPairs(ColourDepth depth) {
  for (int pair = 1; pair <= PairCount(depth); ++pair) {
    init_pair(static_cast<short>(pair), static_cast<short>(TerminalColour(pair / 8)),
              static_cast<short>(TerminalColour(pair % 8)));
  }
}

ColourDepth DetectColourDepth() {
  // COLORS and COLOR_PAIRS are known only once colour has been started.
  if (!has_colors()) return ColourDepth::kMonochrome;
  start_color();
  return ChooseColourDepth(true, COLORS, COLOR_PAIRS);
}

// A terminal gone while nothing is read from it (SIGHUP ignored, or no
// controlling terminal to send it): an export that reads no key would run
// on to its end unseen. Its drawing looks, as a hang-up would have told.
void EndIfHungUp() {
  pollfd terminal{STDOUT_FILENO, 0, 0};
  if (::poll(&terminal, 1, 0) > 0 && (terminal.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    throw SignalArrived{SIGHUP};
  }
}

struct CellPixels {
  int width = 0;
  int height = 0;
};

// The size of the terminal's character cells in pixels: as it answered, or
// else from the window's size in pixels that the system holds; nothing when
// neither is known, or the answer is beyond a real screen's.
std::optional<CellPixels> CellPixelsOf(const ProbeReplies& replies) {
  if (replies.cellBeyondScreen) return std::nullopt;
  if (replies.cellWidth > 0 && replies.cellHeight > 0) return CellPixels{replies.cellWidth, replies.cellHeight};
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return std::nullopt;
  const CellPixels cell{size.ws_xpixel / size.ws_col, size.ws_ypixel / size.ws_row};
  if (cell.width <= 0 || cell.height <= 0 || cell.width > kLargestCellPixels || cell.height > kLargestCellPixels) {
    return std::nullopt;
  }
  return cell;
}

}  // namespace

TerminalBackend::TerminalBackend(Clock& clock, bool cells_only) : clock_(clock), cells_only_(cells_only) {
  depth_ = DetectColourDepth();
  direct_ = ChooseDirectColour(std::getenv("COLORTERM"), has_colors() ? COLORS : 0,
                               tigetflag(const_cast<char*>("RGB")) > 0);
  InitColourPairs(depth_);
  last_frame_ = clock_.Now();
  RedrawAll();
}

void TerminalBackend::TakeSignals() {
  if (session_.TakeSignals()) RedrawAll();
}

void TerminalBackend::Show(const Display& display, bool urgent) {
  shown_ = &display;
  TakeSignals();
  if (display.version() == drawn_version_) return;
  if (!urgent && clock_.Now() - last_frame_ < kFrameInterval) return;
  Draw();
}

Frame TerminalBackend::Capture() const {
  if (shown_ == nullptr) return Frame{};
  if (!shown_->graphics_showing()) return CaptureFrame(shown_->text());
  const int scale = GraphicsScale(columns_, lines_);
  return CaptureGraphicsFrame(*shown_, scale == 0 ? 4 : scale);
}

void TerminalBackend::Draw() {
  EndIfHungUp();
  drawn_version_ = shown_->version();
  last_frame_ = clock_.Now();
  // Curses notices a resize while it draws, but reports it only to a key
  // read, which a long export may not make for a while. A switch between
  // the screens draws the other one whole.
  const bool resized = getmaxy(stdscr) != lines_ || getmaxx(stdscr) != columns_;
  if (resized || shown_->graphics_showing() != last_.graphics) {
    RedrawAll();
    return;
  }
  // While the terminal is too small nothing is drawn; the screen is drawn
  // whole once it has grown.
  if (too_small_) return;
  if (pixels_) {
    WriteRaw(pixels_->DrawChanges(CapturePixelFrame(*shown_)));
    return;
  }
  const Frame next = Capture();
  const std::vector<CellRun> runs = next.graphics ? HalfBlockRuns(last_, next) : ChangedRuns(last_, next);
  const bool cursor_was_shown = last_.cursorVisible;
  last_ = next;
  if (last_.graphics) {
    WriteRaw(HalfBlockBytes(runs, last_, direct_, offset_) + CursorBytes(last_, cursor_was_shown, offset_));
  } else {
    DrawRuns(runs, last_);
    PlaceCursor();
    wrefresh(stdscr);
  }
}

void TerminalBackend::RedrawAll() {
  // The graphics frames move and show the terminal's cursor behind curses'
  // back: it is put back where curses believes it, hidden at the top left,
  // since curses clears the screen by writing blanks from there. Not after
  // a suspend, though: the terminal shows the shell's screen then, whose
  // cursor going home would be where the shell's prompt comes back at the
  // end; curses, taking the terminal again, moves the cursor itself.
  if (last_.graphics) {
    if (pixels_) WriteRaw(pixels_->Leave());
    if (!isendwin()) WriteRaw("\x1b[?25l\x1b[H\x1b[0m");
  }
  werase(stdscr);
  clearok(curscr, TRUE);
  lines_ = getmaxy(stdscr);
  columns_ = getmaxx(stdscr);
  too_small_ = lines_ < ScreenModel::kRows || columns_ < ScreenModel::kColumns;
  pixels_.reset();
  if (!too_small_ && shown_ != nullptr && shown_->graphics_showing()) pixels_ = PixelsForSize();
  if (pixels_) {
    last_ = Frame{};
    last_.graphics = true;
    last_.cursorVisible = false;
  } else {
    last_ = Capture();
  }
  // The graphics screen in cells stands in the middle of a larger terminal.
  offset_ = last_.graphics ? CentredOffset(last_.rows, last_.columns, lines_, columns_) : FrameOffset{};
  if (too_small_) {
    mvwaddstr(stdscr, 0, 0, kTooSmall);
    cursor_shown_ = 0;
    curs_set(0);
    wrefresh(stdscr);
  } else if (last_.graphics) {
    cursor_shown_ = 0;
    curs_set(0);
    wrefresh(stdscr);
    WriteRaw(pixels_ ? pixels_->DrawWhole(CapturePixelFrame(*shown_))
                     : HalfBlockBytes(WholeFrame(last_), last_, direct_, offset_) + CursorBytes(last_, false, offset_));
  } else {
    DrawRuns(WholeFrame(last_), last_);
    PlaceCursor();
    wrefresh(stdscr);
  }
}

std::optional<PixelRenderer> TerminalBackend::PixelsForSize() {
  if (cells_only_) return std::nullopt;
  // A terminal that shows pictures is asked again after a resize: the
  // largest sixel image it takes may grow with its window.
  const bool shows_pictures = probed_ && (probed_->sixel || probed_->kitty);
  if (!probed_ || (shows_pictures && (probed_lines_ != lines_ || probed_columns_ != columns_))) {
    probed_ = ProbeTerminal();
    probed_lines_ = lines_;
    probed_columns_ = columns_;
    // Keys typed while the terminal answered are read as if just typed.
    decoder_.Feed(probed_->typed, clock_.Now());
  }
  const ProbeReplies& replies = *probed_;
  if (!replies.sixel && !replies.kitty) return std::nullopt;
  const std::optional<CellPixels> cell = CellPixelsOf(replies);
  if (!cell) return std::nullopt;
  // The bottom row stays free of the picture: a sixel image reaching it
  // may scroll the screen. Sixel is preferred where both are answered: the
  // other protocol's overwriting of a rectangle is its own terminal's.
  const int width = columns_ * cell->width;
  const int height = (lines_ - 1) * cell->height;
  if (width > kLargestScreenPixels || height > kLargestScreenPixels) return std::nullopt;
  const int scale =
      PixelScale(width, height, replies.sixel ? replies.maxWidth : 0, replies.sixel ? replies.maxHeight : 0);
  if (scale == 0) return std::nullopt;
  return PixelRenderer(replies.sixel ? PixelProtocol::kSixel : PixelProtocol::kKitty, cell->width, cell->height, scale);
}

void TerminalBackend::WriteRaw(const std::string& bytes) {
  // A terminal that has gone away shows up at the next key read.
  WriteAll(STDOUT_FILENO, bytes);
}

void TerminalBackend::DrawRuns(const std::vector<CellRun>& runs, const Frame& frame) {
  cchar_t line[ScreenModel::kColumns];
  for (const CellRun& run : runs) {
    for (int i = 0; i < run.length; ++i) {
      const FrameCell& cell = frame.at(run.row, run.column + i);
      const wchar_t glyph[2] = {static_cast<wchar_t>(cell.glyph), L'\0'};
      const CellStyle style = StyleOf(cell.foreground, cell.background, depth_);
      const attr_t attributes = (style.bold ? A_BOLD : A_NORMAL) | (style.reverse ? A_REVERSE : A_NORMAL);
      setcchar(&line[i], glyph, attributes, static_cast<short>(style.pair), nullptr);
    }
    mvwadd_wchnstr(stdscr, run.row - 1, run.column - 1, line, run.length);
  }
}

void TerminalBackend::PlaceCursor() {
  const int shown = last_.cursorVisible ? 1 : 0;
  if (shown != cursor_shown_) {
    curs_set(shown);
    cursor_shown_ = shown;
  }
  wmove(stdscr, last_.cursorRow - 1, last_.cursorColumn - 1);
}

bool TerminalBackend::ReadByte(Clock::Milliseconds wait) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  const int ready = ::poll(&input, 1, static_cast<int>(wait.count()));
  if (ready == 0 || (ready < 0 && errno == EINTR)) return false;
  char byte = 0;
  const ssize_t got = ready < 0 ? -1 : ::read(STDIN_FILENO, &byte, 1);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  // Nothing to read from a terminal that said it had something: a hang-up,
  // or input that has ended, after which every read returns at once with
  // nothing. The second ends the program as the first does.
  if (got <= 0) throw SignalArrived{SIGHUP};
  decoder_.Feed(std::string_view(&byte, 1), clock_.Now());
  return true;
}

// A byte at a time, and only until the bytes make a key: what is typed
// ahead stays with the terminal for a program started in this one's place.
std::optional<PcKey> TerminalBackend::ReadKey(Clock::Milliseconds wait) {
  for (;;) {
    while (auto key = decoder_.Next(clock_.Now())) {
      if (!too_small_ || (shown_ != nullptr && shown_->graphics_showing())) return key;
    }
    // The start of a sequence waits no longer than the rest of it may take.
    Clock::Milliseconds slice = wait;
    const std::optional<Clock::Milliseconds> deadline = decoder_.Deadline();
    if (deadline) slice = std::clamp(*deadline - clock_.Now(), Clock::Milliseconds{0}, wait);
    if (!ReadByte(slice) && !(deadline && slice < wait)) return std::nullopt;
  }
}

std::optional<PcKey> TerminalBackend::PollKey() {
  TakeSignals();
  const Clock::Milliseconds now = clock_.Now();
  if (now - last_poll_ < kPollInterval) return std::nullopt;
  last_poll_ = now;
  return ReadKey(Clock::Milliseconds{0});
}

PcKey TerminalBackend::WaitKey() {
  for (;;) {
    TakeSignals();
    if (auto key = ReadKey(kWaitSlice)) return *key;
  }
}

void TerminalBackend::HandBack() {
  session_.HandBack();
  if (last_.graphics) return;
  std::string text;
  std::size_t shown = 0;  // the length of text up to its last word
  for (int row = 1; row <= last_.rows; ++row) {
    int end = last_.columns;
    while (end >= 1 && last_.at(row, end).glyph == U' ') --end;
    for (int column = 1; column <= end; ++column) AppendUtf8(text, last_.at(row, column).glyph);
    if (end >= 1) shown = text.size();
    text += "\r\n";
  }
  text.resize(shown);
  if (!text.empty()) WriteRaw(text + "\r\n");
}

void TerminalBackend::Bell() { beep(); }

}  // namespace tputil
