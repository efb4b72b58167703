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

struct ProbeReplies {
  bool complete = false;  // the device attributes have come back
  bool sixel = false;
  bool kitty = false;
  int cellWidth = 0;
  int cellHeight = 0;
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
