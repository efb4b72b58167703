// What a terminal says of its pictures when asked: whether it shows sixel
// images (its primary device attributes include 4), whether it answers the
// query of the other image protocol, the size of its character cells in
// pixels, and the largest sixel image it takes. The device attributes are
// asked last: every terminal answers them, and in order, so their answer
// closes the others.
#pragma once

#include <string>
#include <string_view>

namespace tputil {

// What a real screen can be. A terminal's answer beyond it is taken for no
// answer at all, and the graphics screen goes out in character cells.
inline constexpr int kLargestCellPixels = 512;     // each way
inline constexpr int kLargestScreenPixels = 8192;  // each way: wider than 8K
// A number of more digits than this stands for "too large".
inline constexpr int kLargestAnswerNumber = 1000000;

struct ProbeReplies {
  bool complete = false;  // the device attributes have come back
  bool sixel = false;
  bool kitty = false;
  // 0 where not answered, or answered beyond what a real screen can be.
  int cellWidth = 0;
  int cellHeight = 0;
  // A cell size beyond a real screen's was answered.
  bool cellBeyondScreen = false;
  // The largest sixel image, at most kLargestScreenPixels each way; 0: no
  // limit known.
  int maxWidth = 0;
  int maxHeight = 0;
  // What came in that was no answer: keys typed meanwhile.
  std::string typed;
};

// The first round of questions; the second, of the largest sixel image, is
// worth asking only a terminal that has them.
std::string FirstProbe();
std::string SixelProbe();

// The answers among `bytes`, all that came in since the questions.
ProbeReplies ReadProbeReplies(std::string_view bytes);

// Asks the terminal on standard output and reads the answers from standard
// input, a fraction of a second at most for each round.
ProbeReplies ProbeTerminal();

}  // namespace tputil
