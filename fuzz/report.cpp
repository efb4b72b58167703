// The report's dialogue and body driven by the input as typed keys, from
// menu choice 3 on the small database: the destination, the record choice
// and its criterion, the field list, the width, headings and pages.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return -1;
  const std::string keys = "STAFF\n3\n" + std::string(reinterpret_cast<const char*>(data), size);
  return tputil::fuzzing::RunOnSmallDatabase(keys) ? 0 : -1;
}
