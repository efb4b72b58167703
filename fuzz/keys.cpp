// The whole program driven by the input as typed keys, in a folder with one
// database: every prompt, menu and answer parser in turn, the database
// unchanged whatever is typed.
#include <cstdint>
#include <string_view>

#include "fuzz/scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return -1;
  return tputil::fuzzing::RunOnSmallDatabase(std::string_view(reinterpret_cast<const char*>(data), size)) ? 0 : -1;
}
