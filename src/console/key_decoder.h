// Terminal input bytes to PC keys: Enter from CR or LF (a CR LF pair counting
// once), Backspace from 8 or 127, the escape sequences of function and cursor
// keys, UTF-8 characters to their byte of the PC character set.
#pragma once

#include <deque>
#include <optional>

#include "console/pc_key.h"

namespace tputil {

class KeyDecoder {
 public:
  void Feed(char byte) { pending_.push_back(static_cast<unsigned char>(byte)); }
  // The next whole key. While the bytes may still be the start of a longer
  // sequence, nothing is returned unless `no_more_input` says none will follow.
  std::optional<PcKey> Next(bool no_more_input);
  // How many bytes fed have not become keys yet, not counting the second
  // half of a CR LF pair already taken as Enter.
  std::size_t Unused() const;
  // Forgets the bytes that have not become keys.
  void Clear();

 private:
  std::optional<PcKey> Escape(bool no_more_input);
  std::optional<PcKey> Utf8(bool no_more_input);
  void Drop(std::size_t count);

  std::deque<unsigned char> pending_;
  bool last_was_cr_ = false;
};

}  // namespace tputil
