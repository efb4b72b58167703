// A real terminal on a virtual X display of its own, for runs where the
// pixels matter: xterm as a VT340, which shows sixel images, or kitty, which
// speaks its own image protocol. Keys go in through the X server as typed,
// and the screen comes back as a screenshot.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tputil::testing {

struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // three bytes a pixel, row by row
  const std::uint8_t* at(int x, int y) const { return &rgb[static_cast<std::size_t>((y * width + x) * 3)]; }
};

class XTerminal {
 public:
  enum class Kind { kXterm, kKitty };

  // Whether the X server, the terminal, xdotool, xwd and ImageMagick are installed.
  static bool Available(Kind kind = Kind::kXterm);

  // The terminal of `columns` by `rows` cells (xterm in the fixed 6x13
  // font, or in the scalable font `face`, a pattern such as
  // "DejaVu Sans Mono:size=11") running `command` with sh -c.
  XTerminal(const std::string& command, int columns, int rows, Kind kind = Kind::kXterm, const std::string& face = "");
  ~XTerminal();
  XTerminal(const XTerminal&) = delete;
  XTerminal& operator=(const XTerminal&) = delete;

  // Whether the terminal's window came up within ten seconds.
  bool window_shown() const { return window_shown_; }
  // Typed as it stands, then Enter when `enter`.
  void Type(const std::string& text, bool enter = false);
  // Keys by their X names: "Return", "Down", "F2".
  void Key(const std::string& keys);
  // The terminal's window as it shows.
  Screenshot Shoot() const;
  // The window made `width` by `height` pixels, as a user drags it.
  void Resize(int width, int height);

 private:
  std::string display_;
  std::string window_class_;
  pid_t server_ = -1;
  pid_t xterm_ = -1;
  bool window_shown_ = false;
};

}  // namespace tputil::testing
