// Terminal input bytes through the key decoder, as the headless console and
// the terminal feed it: a key asked for after every byte, then the rest
// drained once no more input will come.
#include <cstdint>
#include <cstdlib>

#include "console/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tputil::KeyDecoder decoder;
  std::size_t keys = 0;
  for (std::size_t i = 0; i < size; ++i) {
    decoder.Feed(static_cast<char>(data[i]));
    while (auto key = decoder.Next(false)) {
      if (key->empty() || key->size() > 2) std::abort();
      ++keys;
    }
  }
  while (auto key = decoder.Next(true)) {
    if (key->empty() || key->size() > 2) std::abort();
    // Every key takes at least one byte.
    if (++keys > size) std::abort();
  }
  return 0;
}
