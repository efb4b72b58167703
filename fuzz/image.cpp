// An image file made of the input, loaded by the image maker ("O" at its
// first question) and then worked on with keys the input also gives: the
// first byte says how many of the next bytes are keys, the rest is the file.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 8192) return -1;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string_view keys = rest.substr(0, data[0]);
  const std::string_view file = rest.substr(keys.size());
  // No database, then choice 5 and the file PIC.IMG.
  const std::string typed = "\nc\n5\nO\nPIC\n" + std::string(keys);
  return tputil::fuzzing::RunOnSmallDatabase(typed, {{"PIC.IMG", file}}) ? 0 : -1;
}
