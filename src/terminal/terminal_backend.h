// The console on a real terminal: the screen shown drawn at the terminal's
// top-left, only the cells changed since the last frame, at most about 30
// frames a second unless a wait for the user follows; keys read as PC keys.
// The text screen goes through curses; the graphics screen, as half blocks
// at the largest scale the terminal holds, is written as escape sequences
// of its own (see half_block_output.h).
#pragma once

#include <cstdint>
#include <optional>

#include "console/console_backend.h"
#include "console/frame_diff.h"
#include "terminal/terminal_output.h"
#include "terminal/terminal_colours.h"
#include "terminal/terminal_session.h"

namespace tputil {

class TerminalBackend : public ConsoleBackend {
 public:
  // Throws std::runtime_error when the terminal cannot be driven.
  TerminalBackend();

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
  // What curses read, as a PC key. A resize is taken care of here. Keys
  // typed on the text screen while the terminal is too small are dropped:
  // nobody sees what they would do. The image maker takes them: its keys
  // draw into the picture, which shows once the terminal has grown.
  std::optional<PcKey> TakeInput(bool is_key_code, std::uint32_t code);
  // After an Escape: whether more came with it at once.
  bool FollowedAtOnce();

  TerminalSession session_;
  ColourDepth depth_ = ColourDepth::kMonochrome;
  DirectColour direct_ = DirectColour::k16;
  const Display* shown_ = nullptr;
  Frame last_{};
  // The terminal's size when it was last drawn whole.
  int lines_ = 0;
  int columns_ = 0;
  bool too_small_ = false;
  int cursor_shown_ = -1;
  std::uint64_t drawn_version_ = 0;
  std::int64_t last_frame_ms_ = 0;
  std::int64_t last_poll_ms_ = 0;
};

}  // namespace tputil
