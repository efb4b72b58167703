// A database file into each native file and through the check, the same
// bytes also as its memo file, so that block numbers from the records land
// anywhere in it.
#include <cstdint>
#include <string_view>

#include "cli/command_line.h"
#include "cli/database_check.h"
#include "cli/native_batch.h"
#include "fuzz/scratch.h"
#include "io/clock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tputil::fuzzing::EnterScratchFolder();
  tputil::fuzzing::ClearScratchFolder();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  tputil::fuzzing::WriteFile("F.DBF", bytes);
  tputil::fuzzing::WriteFile("F.DBT", bytes);
  static const tputil::ParsedCommandLine runs[] = {
      tputil::ParseCommandLine({"--csv", "F.DBF", "--deleted"}),
      tputil::ParseCommandLine({"--sav", "F.DBF"}),
      tputil::ParseCommandLine({"--dta", "F.DBF", "--deleted"}),
      tputil::ParseCommandLine({"--xpt", "F.DBF", "--encoding", "utf-8"}),
  };
  static const tputil::ParsedCommandLine check = tputil::ParseCommandLine({"--check", "F.DBF"});
  static tputil::SystemClock clock;
  tputil::fuzzing::Quietly([&] {
    for (const tputil::ParsedCommandLine& run : runs) tputil::RunNativeExport(run.line, clock);
    tputil::RunDatabaseCheck(check.line);
  });
  return 0;
}
