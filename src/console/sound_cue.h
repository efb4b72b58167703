// Cue strings of the music-macro language, turned into what the speaker
// would do: notes and rests with their lengths.
#pragma once

#include <chrono>
#include <string_view>
#include <vector>

namespace tputil {

struct SoundStep {
  bool tone = false;  // false: a rest
  std::chrono::milliseconds length{0};
  bool operator==(const SoundStep&) const = default;
};

// Notes (A-G, N), rests (P), lengths (L), octaves (O, <, >), tempo (T) and the
// modes (MF, MB, MN, ML, MS), which change no length. Tempo 120 quarter notes
// a minute and length 4 until the cue says otherwise.
std::vector<SoundStep> ParseCue(std::string_view cue);

}  // namespace tputil
