/*
 * Parses short music strings and checks their summed step lengths and how many steps sound.
 */
#include "console/sound_cue.h"

#include <gtest/gtest.h>

namespace tputil {
namespace {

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
    // At t240 a quarter lasts 250 ms, so three l8 notes make 375; with no t, "p4." is 500 + 250.
    for (const SoundStep& step : ParseCue(c.cue)) {
      total += step.length.count();
      tones += step.tone;
    }
    EXPECT_EQ(total, c.milliseconds) << c.cue;
    EXPECT_EQ(tones, c.tones) << c.cue;
  }
}

}  // namespace
}  // namespace tputil
