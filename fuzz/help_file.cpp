// The help viewer reading a help file made of the input, driven by keys the
// input's first bytes give: the first byte says how many of the next bytes
// are keys, the rest is the file.
#include <cstdint>
#include <string_view>

#include "fuzz/scratch.h"
#include "help/help_viewer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string_view keys = rest.substr(0, data[0]);
  const std::string_view file = rest.substr(keys.size());
  tputil::fuzzing::EnterScratchFolder();
  tputil::fuzzing::WriteFile("tallypad.hlp", file);
  tputil::fuzzing::RunFeatureOnKeys(keys, [](tputil::Console& console) {
    tputil::RecoveryPoints recovery;
    recovery.Install(tputil::RecoveryPoint::kGeneral);
    tputil::ShowHelp(console, recovery, "tallypad.hlp");
  });
  return 0;
}
