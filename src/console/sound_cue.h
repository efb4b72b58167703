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

// The cues the program plays. The rests hold the program still while a
// message is read; at tempo 120 a whole rest lasts two seconds.
namespace cues {
inline constexpr std::string_view kReadAFailure = "mfp1p1";  // four seconds
inline constexpr std::string_view kReadNotFound = "mfp1p1p1";  // six seconds
inline constexpr std::string_view kTitleShown = "mfp1p8";  // two and a quarter
inline constexpr std::string_view kLowTone = "mfo1a16";  // a question, a new background
inline constexpr std::string_view kHighTone = "mfo2a16";  // a new palette
inline constexpr std::string_view kRefusedKey = "o1a16";
}  // namespace cues

}  // namespace tputil
