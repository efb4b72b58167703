// The console on a real terminal: the screen shown drawn at the terminal's
// top-left, only the cells changed since the last frame, at most about 30
// frames a second unless a wait for the user follows; the keys' bytes read
// from standard input and decoded as PC keys, with the program's clock.
// The text screen goes through curses; the graphics screen is written as
// escape sequences of its own: pixel for pixel where the terminal shows
// pictures (see pixel_renderer.h), otherwise as half blocks at the largest
// scale the terminal holds (see terminal_output.h).
#pragma once

#include <cstdint>
#include <optional>

#include "console/console_backend.h"
#include "console/frame_diff.h"
#include "console/key_decoder.h"
#include "io/clock.h"
#include "terminal/graphics_probe.h"
#include "terminal/pixel_renderer.h"
#include "terminal/terminal_output.h"
#include "terminal/terminal_colours.h"
#include "terminal/terminal_session.h"

namespace tputil {

class TerminalBackend : public ConsoleBackend {
 public:
  // Throws std::runtime_error when the terminal cannot be driven. With
  // `cells_only` the graphics screen is drawn in character cells even on a
  // terminal that shows pictures.
  explicit TerminalBackend(Clock& clock, bool cells_only = false);

  std::optional<PcKey> PollKey() override;
  PcKey WaitKey() override;
  void Show(const Display& display, bool urgent) override;
  void Bell() override;
  // The terminal's own screen, shown again, gets the words of the last text
  // screen ("Swapping to ... module..."), to stand until the next program draws.
  void HandBack() override;

 private:
  void TakeSignals();
  void Draw();
  // The frame of what is shown, for the terminal's size as last drawn whole.
  Frame Capture() const;
  // Everything again from the last frame: after a resize or a resume, when
  // the terminal's contents are unknown.
  void RedrawAll();
  void DrawRuns(const std::vector<CellRun>& runs, const Frame& frame);
  void WriteRaw(const std::string& bytes);
  void PlaceCursor();
  // Whether the graphics screen goes out in the terminal's pixels at its
  // present size: a renderer for them, or none. The terminal is asked what
  // it shows the first time, and again at a new size if it shows pictures.
  std::optional<PixelRenderer> PixelsForSize();
  // Reads a byte the terminal sent, waiting at most `wait` for it; false
  // when none came. A terminal that has gone raises SignalArrived as a
  // hang-up does.
  bool ReadByte(Clock::Milliseconds wait);
  // The next key, waiting at most about `wait` for it. Keys typed on the
  // text screen while the terminal is too small are dropped: nobody sees
  // what they would do. The image maker takes them: its keys draw into the
  // picture, which shows once the terminal has grown.
  std::optional<PcKey> ReadKey(Clock::Milliseconds wait);

  Clock& clock_;
  KeyDecoder decoder_{KeyDecoder::Source::kTerminal};
  TerminalSession session_;
  bool cells_only_ = false;
  std::optional<ProbeReplies> probed_;
  int probed_lines_ = 0;
  int probed_columns_ = 0;
  std::optional<PixelRenderer> pixels_;
  ColourDepth depth_ = ColourDepth::kMonochrome;
  DirectColour direct_ = DirectColour::k16;
  const Display* shown_ = nullptr;
  Frame last_{};
  FrameOffset offset_;
  // The terminal's size when it was last drawn whole.
  int lines_ = 0;
  int columns_ = 0;
  bool too_small_ = false;
  int cursor_shown_ = -1;
  std::uint64_t drawn_version_ = 0;
  Clock::Milliseconds last_frame_{0};
  Clock::Milliseconds last_poll_{0};
};

}  // namespace tputil
