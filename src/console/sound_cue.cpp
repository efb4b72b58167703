/*
 * Turns a cue string into timed steps that say only whether a tone sounds and for how long; pitch
 * is dropped. ParseCue takes a command letter from CueReader, then has it consume that command's
 * digits and dots. Tempo and default length carry over to later commands, and Length turns them
 * into milliseconds.
 */
#include "console/sound_cue.h"

#include <cctype>
#include <cmath>

#include "io/ascii_text.h"

namespace tputil {
namespace {

class CueReader {
 public:
  explicit CueReader(std::string_view cue) : cue_(cue) {}
  bool done() const { return at_ >= cue_.size(); }
  char Next() { return AsciiUpper(cue_[at_++]); }
  bool Peek(char c) const { return at_ < cue_.size() && AsciiUpper(cue_[at_]) == c; }
  // Without digits the fallback is returned and nothing consumed; a written 0 comes back as 0, so
  // callers must raise it before dividing.
  int Number(int fallback) {
    int value = 0;
    bool any = false;
    while (at_ < cue_.size() && std::isdigit(static_cast<unsigned char>(cue_[at_]))) {
      value = value * 10 + (cue_[at_++] - '0');
      any = true;
    }
    return any ? value : fallback;
  }
  int Dots() {
    int dots = 0;
    while (at_ < cue_.size() && cue_[at_] == '.') ++at_, ++dots;
    return dots;
  }
  void Skip() { ++at_; }

 private:
  std::string_view cue_;
  std::size_t at_ = 0;
};

// At tempo 120 a fraction of 4 lasts 500 ms, 750 with one dot and 875 with two. Neither divisor
// may be zero.
std::chrono::milliseconds Length(int tempo, int fraction, int dots) {
  // A whole note lasts four beats; each dot adds half of what came before.
  double length = 4.0 * 60000.0 / tempo / fraction;
  double extra = length;
  for (int i = 0; i < dots; ++i) {
    extra /= 2;
    length += extra;
  }
  return std::chrono::milliseconds(std::llround(length));
}

}  // namespace

std::vector<SoundStep> ParseCue(std::string_view cue) {
  std::vector<SoundStep> steps;
  CueReader reader(cue);
  int tempo = 120;
  int default_length = 4;
  while (!reader.done()) {
    const char command = reader.Next();
    switch (command) {
      case 'M':
        // Skipped so that the B of "MB" is not taken as a note.
        if (!reader.done()) reader.Skip();  // F, B, N, L or S
        break;
      case 'T':
        tempo = reader.Number(tempo);
        if (tempo < 32) tempo = 32;
        break;
      case 'L':
        default_length = reader.Number(default_length);
        if (default_length < 1) default_length = 1;
        break;
      case 'O':
        reader.Number(4);
        break;
      case 'P': {
        int fraction = reader.Number(default_length);
        steps.push_back({false, Length(tempo, fraction < 1 ? 1 : fraction, reader.Dots())});
        break;
      }
      case 'N': {
        // The digits are the note number, so the length comes from the default; note 0 is silent.
        int note = reader.Number(0);
        steps.push_back({note != 0, Length(tempo, default_length, reader.Dots())});
        break;
      }
      case 'A': case 'B': case 'C': case 'D': case 'E': case 'F': case 'G': {
        if (reader.Peek('#') || reader.Peek('+') || reader.Peek('-')) reader.Skip();
        // Read before the call because argument order is unspecified and the digits precede the
        // dots.
        int fraction = reader.Number(default_length);
        steps.push_back({true, Length(tempo, fraction < 1 ? 1 : fraction, reader.Dots())});
        break;
      }
      default:
        break;  // "<", ">", blanks and anything unknown change no length
    }
  }
  return steps;
}

}  // namespace tputil
