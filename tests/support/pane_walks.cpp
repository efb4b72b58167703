/*
 * Moves a program in a terminal pane from one known screen to the next, for tests that share these
 * walks. Each step that waits in vain returns a failure holding the pane's text, and the walks
 * pass it on at once, so later keys are not typed into the wrong screen.
 */
#include "support/pane_walks.h"

namespace tputil::testing {

void StartProgram(TmuxPane& pane) {
  // The semicolon lets the echo run whatever the status. The typed line itself shows "exit=$?", so
  // a wait for "exit=0" matches only the real result.
  pane.Type(TPUTIL_BINARY "; echo exit=$?");
  pane.Press("Enter");
}

::testing::AssertionResult Answer(TmuxPane& pane, const std::string& prompt, const std::string& keys, bool enter) {
  if (!pane.WaitFor(prompt)) return ::testing::AssertionFailure() << "no \"" << prompt << "\" in\n" << pane.Capture();
  if (!keys.empty()) pane.Type(keys);
  if (enter) pane.Press("Enter");
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ReachMenuWithoutDatabase(TmuxPane& pane) {
  if (auto step = Answer(pane, "Enter dBase III file to use", ""); !step) return step;
  if (auto step = Answer(pane, "Enter letter of choice:", "C"); !step) return step;
  if (!pane.WaitFor("Enter choice :")) return ::testing::AssertionFailure() << "no main menu in\n" << pane.Capture();
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult OpenNewImage(TmuxPane& pane, const std::string& width, const std::string& height) {
  pane.Type("5");
  pane.Press("Enter");
  if (auto step = Answer(pane, "(O)ld or (E)nd:", "N"); !step) return step;
  // Width and height go in one after the other with no wait between; only the editor's menu
  // afterwards confirms them.
  for (const std::string& answer : {width, height}) {
    pane.Type(answer);
    pane.Press("Enter");
  }
  if (!pane.WaitFor(kImageEditorMenu)) return ::testing::AssertionFailure() << "no image editor in\n" << pane.Capture();
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult EndImageMakerAndProgram(TmuxPane& pane, std::string* menu) {
  pane.Type("E");
  if (auto step = Answer(pane, "End Image (y/N)", "y"); !step) return step;
  if (!pane.WaitFor("Enter choice :")) return ::testing::AssertionFailure() << "no main menu in\n" << pane.Capture();
  // Captured before 99 is typed, while the main menu is still on the screen; a null `menu` skips
  // it.
  if (menu != nullptr) *menu = pane.Capture();
  pane.Type("99");
  pane.Press("Enter");
  if (!pane.WaitFor("exit=0")) return ::testing::AssertionFailure() << "no end with status 0 in\n" << pane.Capture();
  return ::testing::AssertionSuccess();
}

}  // namespace tputil::testing
