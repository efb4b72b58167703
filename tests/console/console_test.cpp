/*
 * Queues keys on a scripted backend, then runs a read or a cue and checks the returned text, the
 * screen row, the cursor, the bells and the time slept. Keys go in before the read that consumes
 * them, and the clock is scripted too.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include "support/scripted_console.h"

namespace tputil {
namespace {

using testing::ScriptedConsole;

TEST(Console, ReadsALineWithEchoAndEditing) {
  ScriptedConsole run;
  run.console.Print("Name:");
  run.backend.Type("ab");
  run.backend.Press(ExtendedKey(keys::kF1));  // function and cursor keys type nothing
  run.backend.Press(ExtendedKey(keys::kLeft));
  // Backspace takes c, Escape clears "abd", and the second backspace takes y, leaving "xz". The
  // literal is split because d would be read as part of \x08.
  run.backend.Type("c\x08" "d\x1bxy\x08z\r");
  EXPECT_EQ(run.console.ReadLine(), "xz");
  EXPECT_EQ(run.Row(1), "Name:xz");
  EXPECT_EQ(run.console.Row(), 2);
  EXPECT_EQ(run.console.Column(), 1);
}

TEST(Console, TakesAtMost255CharactersAndTrimsValues) {
  ScriptedConsole run;
  // The 45 characters past the limit must not leak into the next read.
  run.backend.Type(std::string(300, 'q') + "\r  v a  \r");
  EXPECT_EQ(run.console.ReadLine(), std::string(255, 'q'));
  EXPECT_EQ(run.console.ReadValue(), "v a");
}

TEST(Console, EraseAndRetryBlanksTheRefusedAnswer) {
  ScriptedConsole run;
  run.console.Locate(5, 1);
  run.console.Print("Enter choice :");
  run.backend.Type("abc\r");
  run.console.ReadLine();
  run.console.EraseAndRetry();
  EXPECT_EQ(run.Row(5), "");
  EXPECT_EQ(run.console.Row(), 5);
  EXPECT_EQ(run.console.Column(), 1);
  EXPECT_EQ(run.backend.bells(), 1);
}

TEST(Console, PlaysCuesAsPausesAndBells) {
  ScriptedConsole run;
  run.console.PlayCue("mfp1p1p1");
  run.console.PlayCue("o1a16");
  // Three p1 rests last 2000 ms each, and the sixteenth note 125.
  EXPECT_EQ(run.clock.slept().count(), 6125);
  EXPECT_EQ(run.backend.bells(), 1);
}

}  // namespace
}  // namespace tputil
