#include "console/console.h"

#include <gtest/gtest.h>

#include "console/sound_cue.h"
#include "support/scripted_console.h"

namespace tputil {
namespace {

using testing::ScriptedConsole;

TEST(SoundCue, LastsAsLongAsItsNotesAndRests) {
  struct Case {
    const char* cue;
    long long milliseconds;
    int tones;
  } cases[] = {{"mfp1p1p1", 6000, 0}, {"mfp1p1", 4000, 0}, {"mfp1p8", 2250, 0}, {"mfo1a16", 125, 1},
               {"mfo2a16", 125, 1},   {"o1a16", 125, 1},   {"t240l8cde", 375, 3}, {"p4.", 750, 0}};
  for (const Case& c : cases) {
    long long total = 0;
    int tones = 0;
    for (const SoundStep& step : ParseCue(c.cue)) {
      total += step.length.count();
      tones += step.tone;
    }
    EXPECT_EQ(total, c.milliseconds) << c.cue;
    EXPECT_EQ(tones, c.tones) << c.cue;
  }
}

TEST(Console, ReadsALineWithEchoAndEditing) {
  ScriptedConsole run;
  run.console.Print("Name:");
  run.backend.Type("ab");
  run.backend.Press(ExtendedKey(keys::kF1));  // function and cursor keys type nothing
  run.backend.Press(ExtendedKey(keys::kLeft));
  run.backend.Type("c\x08" "d\x1bxy\x08z\r");
  EXPECT_EQ(run.console.ReadLine(), "xz");
  EXPECT_EQ(run.Row(1), "Name:xz");
  EXPECT_EQ(run.console.Row(), 2);
  EXPECT_EQ(run.console.Column(), 1);
}

TEST(Console, TakesAtMost255CharactersAndTrimsValues) {
  ScriptedConsole run;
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
  EXPECT_EQ(run.clock.slept().count(), 6125);
  EXPECT_EQ(run.backend.bells(), 1);
}

}  // namespace
}  // namespace tputil
