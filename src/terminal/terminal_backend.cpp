#include "terminal/terminal_backend.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "io/write_fully.h"
#include "terminal/curses_api.h"
#include "console/graphics_frame.h"
#include "console/recovery.h"
#include "terminal/terminal_keys.h"

namespace tputil {
namespace {

constexpr std::int64_t kFrameIntervalMs = 33;
// The report polls the keyboard after every record; asking the terminal
// more often than this would cost a system call each time and see no more.
constexpr std::int64_t kPollIntervalMs = 10;
// How long a wait for a key sleeps before it looks at the signal flags.
constexpr int kWaitSliceMs = 100;

constexpr const char* kTooSmall = "Please make the terminal at least 80 columns by 25 rows";

// Show runs after every print, millions of times in an export: the coarse
// clock is read without a system call and is fine enough for pacing.
std::int64_t NowMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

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

// A read that found nothing either timed out or met the end of the
// terminal: a hang-up, or input that has ended, after which every read
// returns at once with nothing. The second ends the program as the first does.
void EndIfTerminalGone() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (::poll(&input, 1, 0) <= 0) return;
  int waiting = 0;
  if ((input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 || ::ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0 ||
      waiting == 0) {
    throw SignalArrived{SIGHUP};
  }
}

// The parameter and intermediate bytes of an escape sequence, which run up
// to its final byte.
bool InsideSequence(wint_t code) { return code >= 0x20 && code <= 0x3F; }

}  // namespace

TerminalBackend::TerminalBackend() {
  depth_ = DetectColourDepth();
  direct_ = ChooseDirectColour(std::getenv("COLORTERM"), has_colors() ? COLORS : 0,
                               tigetflag(const_cast<char*>("RGB")) > 0);
  InitColourPairs(depth_);
  last_frame_ms_ = NowMs();
  RedrawAll();
}

void TerminalBackend::TakeSignals() {
  if (session_.TakeSignals()) RedrawAll();
}

void TerminalBackend::Show(const Display& display, bool urgent) {
  shown_ = &display;
  TakeSignals();
  if (display.version() == drawn_version_) return;
  if (!urgent && NowMs() - last_frame_ms_ < kFrameIntervalMs) return;
  Draw();
}

Frame TerminalBackend::Capture() const {
  if (shown_ == nullptr) return Frame{};
  if (!shown_->graphics_showing()) return CaptureFrame(shown_->text());
  const int scale = GraphicsScale(columns_, lines_);
  return CaptureGraphicsFrame(*shown_, scale == 0 ? 4 : scale);
}

void TerminalBackend::Draw() {
  drawn_version_ = shown_->version();
  last_frame_ms_ = NowMs();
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
  const Frame next = Capture();
  const std::vector<CellRun> runs = ChangedRuns(last_, next);
  const bool cursor_was_shown = last_.cursorVisible;
  last_ = next;
  if (last_.graphics) {
    WriteRaw(HalfBlockBytes(runs, last_, direct_) + CursorBytes(last_, cursor_was_shown));
  } else {
    DrawRuns(runs, last_);
    PlaceCursor();
    wrefresh(stdscr);
  }
}

void TerminalBackend::RedrawAll() {
  // The graphics frames move and show the terminal's cursor behind curses'
  // back: it is put back where curses believes it, hidden at the top left,
  // since curses clears the screen by writing blanks from there.
  if (last_.graphics) WriteRaw("\x1b[?25l\x1b[H\x1b[0m");
  werase(stdscr);
  clearok(curscr, TRUE);
  lines_ = getmaxy(stdscr);
  columns_ = getmaxx(stdscr);
  too_small_ = lines_ < ScreenModel::kRows || columns_ < ScreenModel::kColumns;
  last_ = Capture();
  if (too_small_) {
    mvwaddstr(stdscr, 0, 0, kTooSmall);
    cursor_shown_ = 0;
    curs_set(0);
    wrefresh(stdscr);
  } else if (last_.graphics) {
    cursor_shown_ = 0;
    curs_set(0);
    wrefresh(stdscr);
    WriteRaw(HalfBlockBytes(WholeFrame(last_), last_, direct_) + CursorBytes(last_));
  } else {
    DrawRuns(WholeFrame(last_), last_);
    PlaceCursor();
    wrefresh(stdscr);
  }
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

std::optional<PcKey> TerminalBackend::TakeInput(bool is_key_code, std::uint32_t code) {
  if (is_key_code && code == KEY_RESIZE) {
    RedrawAll();
    return std::nullopt;
  }
  if (!is_key_code && code == keys::kEscape && FollowedAtOnce()) return std::nullopt;
  if (too_small_ && !(shown_ != nullptr && shown_->graphics_showing())) return std::nullopt;
  return PcKeyFromCurses(is_key_code, code);
}

// Curses hands over an Escape once its short delay has passed with nothing
// more, or at once when what came with it makes no key it knows. What came
// with it is then still waiting: Alt with a key, or the sequence of a key
// curses has no name for. Neither is the Esc key, and the line reading uses
// neither, so the whole of it is dropped.
bool TerminalBackend::FollowedAtOnce() {
  wtimeout(stdscr, 0);
  wint_t code = 0;
  int got = wget_wch(stdscr, &code);
  if (got == ERR) return false;
  if (got == KEY_CODE_YES) {
    if (code == KEY_RESIZE) RedrawAll();
    return code != KEY_RESIZE;
  }
  if (code == '[' || code == 'O') {
    do {
      got = wget_wch(stdscr, &code);
    } while (got == OK && InsideSequence(code));
  }
  return true;
}

std::optional<PcKey> TerminalBackend::PollKey() {
  TakeSignals();
  const std::int64_t now = NowMs();
  if (now - last_poll_ms_ < kPollIntervalMs) return std::nullopt;
  last_poll_ms_ = now;
  // A resize or a key without a PC code is no key, but what follows it may be.
  for (;;) {
    wtimeout(stdscr, 0);
    wint_t code = 0;
    const int got = wget_wch(stdscr, &code);
    if (got == ERR) break;
    if (auto key = TakeInput(got == KEY_CODE_YES, static_cast<std::uint32_t>(code))) return key;
  }
  EndIfTerminalGone();
  return std::nullopt;
}

PcKey TerminalBackend::WaitKey() {
  for (;;) {
    TakeSignals();
    wtimeout(stdscr, kWaitSliceMs);
    wint_t code = 0;
    const int got = wget_wch(stdscr, &code);
    if (got == ERR) {
      EndIfTerminalGone();
      continue;
    }
    if (auto key = TakeInput(got == KEY_CODE_YES, static_cast<std::uint32_t>(code))) return *key;
  }
}

void TerminalBackend::Bell() { beep(); }

}  // namespace tputil
