// A database file through the command line's batch work: the SDF export
// with its layout description and a reader program for every package, and
// the structure listing, the database's field names and types going into
// all of them.
#include <cstdint>
#include <string_view>

#include "cli/batch_run.h"
#include "cli/command_line.h"
#include "cli/sdf_batch.h"
#include "fuzz/scratch.h"
#include "io/clock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tputil::fuzzing::EnterScratchFolder();
  tputil::fuzzing::ClearScratchFolder();
  tputil::fuzzing::WriteFile("F.DBF", std::string_view(reinterpret_cast<const char*>(data), size));
  static const tputil::ParsedCommandLine sdf = tputil::ParseCommandLine(
      {"--sdf", "F.DBF", "--reader", "pspp", "--reader", "r", "--reader", "stata", "--reader", "sas"});
  static const tputil::ParsedCommandLine dbase_layout = tputil::ParseCommandLine({"--sdf", "F.DBF", "--layout", "dbase"});
  static const tputil::ParsedCommandLine structure =
      tputil::ParseCommandLine({"--structure", "F.DBF", "--output", "s.txt"});
  static tputil::SystemClock clock;
  tputil::fuzzing::Quietly([&] {
    tputil::RunSdfExport(sdf.line, clock);
    tputil::RunSdfExport(dbase_layout.line, clock);
    tputil::RunStructureListing(structure.line);
  });
  return 0;
}
