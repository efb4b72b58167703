// Input bytes to PC keys, for the terminal and for a script alike: Enter from
// CR or LF (a CR LF pair counting once), Backspace from 8 or 127, the escape
// sequences of function and cursor keys in every form terminals send them,
// UTF-8 characters to their byte of the PC character set.
//
// A terminal sends a key's sequence at once, so an Escape is the Esc key only
// when nothing follows it within kEscapeWait; the time each read arrived
// decides. An Escape that more came with at once and that starts no sequence
// is Alt with a key, which types nothing. A script has no times: there
// Escape is the Esc key unless a sequence follows, and at the end of input.
#pragma once

#include <deque>
#include <optional>
#include <string_view>

#include "console/pc_key.h"
#include "io/clock.h"

namespace tputil {

class KeyDecoder {
 public:
  enum class Source { kScript, kTerminal };
  using Milliseconds = Clock::Milliseconds;
  // How long the rest of a sequence may take after its first bytes.
  static constexpr Milliseconds kEscapeWait{25};

  explicit KeyDecoder(Source source = Source::kScript) : source_(source) {}

  void Feed(char byte) { pending_.push_back(static_cast<unsigned char>(byte)); }
  // Bytes a terminal sent, read at `now`.
  void Feed(std::string_view bytes, Milliseconds now);

  // The next whole key of a script. While the bytes may still be the start
  // of a longer sequence, nothing is returned unless `no_more_input` says
  // none will follow.
  std::optional<PcKey> Next(bool no_more_input);
  // The next whole key of a terminal at `now`: the start of a sequence is
  // taken as all there is once kEscapeWait has passed since its last byte.
  std::optional<PcKey> Next(Milliseconds now);
  // When the bytes waiting, the start of a sequence, are taken as all there
  // is; nothing when no bytes wait.
  std::optional<Milliseconds> Deadline() const;

  // How many bytes fed have not become keys yet, not counting the second
  // half of a CR LF pair already taken as Enter.
  std::size_t Unused() const;
  // Forgets the bytes that have not become keys.
  void Clear();

 private:
  // What the bytes from `at` on make.
  struct Parsed {
    enum Kind {
      kIncomplete,  // the start of something longer
      kKey,
      kNothing,     // a whole key of no use here, or Alt with a key: dropped
    } kind = kIncomplete;
    std::size_t length = 0;
    PcKey key;
  };
  Parsed Parse(std::size_t at, bool complete) const;
  Parsed ParseEscape(std::size_t at, bool complete) const;
  Parsed ParseSequence(std::size_t at) const;
  Parsed ParseUtf8(std::size_t at, bool complete) const;
  std::optional<PcKey> Decode(bool complete);
  void Drop(std::size_t count);

  Source source_;
  std::deque<unsigned char> pending_;
  bool last_was_cr_ = false;
  Milliseconds last_fed_{0};
};

}  // namespace tputil
