// The steps of the program that runs in a tmux pane which most terminal
// tests share: starting it, answering a prompt once it shows, and the way
// from start-up to the main menu with no database open, and on to a new
// image in the image maker. A step that fails
// says so with the screen as it was.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/tmux_pane.h"

namespace tputil::testing {

// Starts the binary from the pane's shell, which shows "exit=" and the
// program's exit status after it.
void StartProgram(TmuxPane& pane);

// Types `keys`, then Enter unless `enter` is false, once `prompt` shows.
::testing::AssertionResult Answer(TmuxPane& pane, const std::string& prompt, const std::string& keys,
                                  bool enter = true);

// From start-up's question for a database to the main menu: no name, then
// (C)ontinue with no database open.
::testing::AssertionResult ReachMenuWithoutDatabase(TmuxPane& pane);

// The menu line of the image editor that shows after the image maker is
// chosen at the main menu and a new image `width` by `height` is asked for.
inline constexpr const char* kImageEditorMenu = "F1/2-Col (D)ir (G)et (S)ave (N)ew (E)nd";

// From the main menu to the editor of a new image `width` by `height`.
::testing::AssertionResult OpenNewImage(TmuxPane& pane, const std::string& width, const std::string& height);

// From the image editor back to the main menu without saving, then the
// program's end by choice 99 with status 0; `menu`, when given, gets the
// main menu's screen as it showed.
::testing::AssertionResult EndImageMakerAndProgram(TmuxPane& pane, std::string* menu = nullptr);

}  // namespace tputil::testing
