/*
 * Types keys into a scripted console and checks what AskYesNo and ReadKeyedNumber return, echo and
 * sound. Both read key by key, and Esc gives no answer in either. They differ on a key they do not
 * take: the yes-or-no question drops it silently, while the number sounds a tone and leaves its
 * text as it was. The keys must be queued before the call, which reads on until it has a result.
 */
#include "report/keyed_answers.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scripted_console.h"

namespace tputil {
namespace {

using testing::kEsc;
using testing::ScriptedConsole;

constexpr char kCtrlE[] = "\x05";

TEST(AskYesNo, TakesOnlyItsKeysAndPrintsTheAnswer) {
  struct Case {
    std::string keys;
    std::optional<bool> answer;
    const char* row;  // the prompt's row afterwards
  };
  // Ctrl-E counts as a yes. In "\n xqN" the Enter, the blank, x and q are dropped, so N is the
  // first key that answers.
  for (const Case& c : {Case{"y", true, "Q?YES"}, Case{"Y", true, "Q?YES"}, Case{kCtrlE, true, "Q?YES"},
                        Case{"n", false, "Q?NO"}, Case{"\n xqN", false, "Q?NO"},
                        Case{std::string("a") + kEsc + "y", std::nullopt, "Q?"}}) {
    SCOPED_TRACE(c.keys);
    ScriptedConsole run;
    run.console.Print("Q?");
    run.backend.Type(c.keys);
    EXPECT_EQ(AskYesNo(run.console), c.answer);
    EXPECT_EQ(run.Row(1), c.row);
    // A yes or no ends the line; Esc leaves the cursor where it was.
    EXPECT_EQ(run.console.Row(), c.answer ? 2 : 1);
    EXPECT_EQ(run.backend.bells(), 0);
  }
}

TEST(AskYesNo, FunctionKeysAreIgnored) {
  ScriptedConsole run;
  run.backend.Press(ExtendedKey(keys::kF1));
  run.backend.Type("n");
  EXPECT_EQ(AskYesNo(run.console), false);
}

TEST(ReadKeyedNumber, KeepsItsLimits) {
  struct Case {
    int maxDigits;
    int maxValue;
    bool zeroAllowed;
    std::string keys;
    std::optional<std::string> answer;
    const char* echo;
    int tones;
  };
  // The answer is the text as keyed, so 000001 keeps its zeros. In the case without zero, Enter on
  // nothing, on 0 and on 13 sounds the three tones; the second backspace leaves the 1 of 13, and
  // the 2 makes it 12.
  const Case cases[] = {
      {3, 256, true, "100\n", "100", "W:100", 0},
      {3, 256, true, "\n", "", "W:", 0},
      {3, 256, true, "256\n", "256", "W:256", 0},
      // 257 is refused on Enter and left for editing.
      {3, 256, true, "257\n\b6\n", "256", "W:256", 1},
      // A fourth digit is not echoed.
      {3, 256, true, "1234\n", "123", "W:123", 1},
      {3, 256, true, "\b\b1\n", "1", "W:1", 2},
      {3, 256, true, "1a.\n", "1", "W:1", 2},
      {6, 9999, true, "10000\n\b\n", "1000", "W:1000", 1},
      {6, 9999, true, "000001\n", "000001", "W:000001", 0},
      // Without zero an empty text and 0 are refused.
      {2, 12, false, "\n0\n\b13\n\b2\n", "12", "W:12", 3},
      {2, 120, false, "123\n", "12", "W:12", 1},
      {3, 256, true, "12\x1b", std::nullopt, "W:12", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ScriptedConsole run;
    run.console.Print("W:");
    run.backend.Type(c.keys);
    EXPECT_EQ(ReadKeyedNumber(run.console, c.maxDigits, c.maxValue, c.zeroAllowed), c.answer);
    EXPECT_EQ(run.Row(1), c.echo);
    EXPECT_EQ(run.console.Row(), 1);  // no line end
    EXPECT_EQ(run.backend.bells(), c.tones);
  }
}

TEST(ReadKeyedNumber, ACursorKeySoundsTheTone) {
  ScriptedConsole run;
  run.backend.Type("4");
  run.backend.Press(ExtendedKey(keys::kLeft));
  run.backend.Type("\n");
  EXPECT_EQ(ReadKeyedNumber(run.console, 3, 256, true), "4");
  EXPECT_EQ(run.backend.bells(), 1);
}

TEST(ReadKeyedNumber, BackspaceErasesTheLastDigitOnTheScreen) {
  ScriptedConsole run;
  run.console.Print("W:");
  run.backend.Type("12\b");
  run.backend.Type("\n");
  EXPECT_EQ(ReadKeyedNumber(run.console, 3, 256, true), "1");
  // The digit is overwritten with a blank and the cursor steps back to column 4, right after the
  // 1.
  EXPECT_EQ(run.console.screen().RowBytes(1).substr(0, 5), "W:1  ");
  EXPECT_EQ(run.console.Column(), 4);
}

}  // namespace
}  // namespace tputil
