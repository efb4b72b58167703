// A database file handed to the program at start-up, then shown on the main
// screen, listed into a file and on the printer, and exported with its
// layout description: the whole path a file's bytes take.
#include <cstdint>
#include <string_view>

#include "fuzz/scratch.h"

namespace {

constexpr std::string_view kKeys =
    "4\n3\nlist.txt\n\n"
    "4\n2\n\n"
    "2\nout.txt\nf\nd\nout.fmt\n\n\n"
    "99\n\ne\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tputil::fuzzing::EnterScratchFolder();
  tputil::fuzzing::ClearScratchFolder();
  tputil::fuzzing::WriteFile("F.DBF", std::string_view(reinterpret_cast<const char*>(data), size));
  tputil::fuzzing::WriteFile("pass.ace", "F.DBF\r\n");
  tputil::fuzzing::RunOnKeys(kKeys);
  return 0;
}
