// What the console shows: the text screen or the graphics screen, with what
// a renderer needs to know beyond their contents.
#pragma once

#include <cstdint>

#include "console/screen_model.h"
#include "graphics/graphics_screen.h"

namespace tputil {

class Display {
 public:
  Display(const ScreenModel& text, const GraphicsScreen& graphics) : text_(text), graphics_(graphics) {}

  const ScreenModel& text() const { return text_; }
  const GraphicsScreen& graphics() const { return graphics_; }

  bool graphics_showing() const { return graphics_showing_; }
  void set_graphics_showing(bool showing) {
    if (showing != graphics_showing_) ++changes_;
    graphics_showing_ = showing;
  }
  // A line is being read on the graphics screen: its text cursor is shown.
  bool reading() const { return reading_; }
  void set_reading(bool reading) {
    if (reading != reading_) ++changes_;
    reading_ = reading;
  }

  // Grows with every change of either screen or of what is shown.
  std::uint64_t version() const { return text_.version() + graphics_.version() + changes_; }

 private:
  const ScreenModel& text_;
  const GraphicsScreen& graphics_;
  bool graphics_showing_ = false;
  bool reading_ = false;
  std::uint64_t changes_ = 0;
};

}  // namespace tputil
