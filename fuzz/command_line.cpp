// The command line's options, one argument per run of the input between NUL
// bytes; options that are sound and name batch work (the SDF export, the
// listing, the native files, the check) on files of the working folder are
// carried out there on the small database, which must come out unchanged.
#include "cli/command_line.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch_run.h"
#include "cli/many_databases.h"
#include "fuzz/scratch.h"
#include "io/clock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1024) return -1;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> arguments;
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t end = std::min(text.find('\0', at), text.size());
    arguments.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  const tputil::ParsedCommandLine parsed = tputil::ParseCommandLine(arguments);
  const tputil::CommandLine& line = parsed.line;
  using Mode = tputil::CommandLine::Mode;
  const bool batch = tputil::IsBatchMode(line.mode) && line.mode != Mode::kEncodings;
  if (!parsed.error.empty() || !batch) return 0;
  if (line.database.empty()) std::abort();
  if (text.find_first_of("/\\") != std::string_view::npos) return 0;
  // A run of several databases starts this program again for each one: here
  // that would be the fuzzer itself. Its options were parsed all the same.
  if (tputil::IsManyDatabases(line)) return 0;

  static const std::string staff = tputil::fuzzing::SmallDatabase();
  tputil::fuzzing::EnterScratchFolder();
  tputil::fuzzing::ClearScratchFolder();
  tputil::fuzzing::WriteFile("STAFF.DBF", staff);
  static tputil::SystemClock clock;
  tputil::fuzzing::Quietly([&] { tputil::RunBatchMode(line, clock); });
  std::ifstream in("STAFF.DBF", std::ios::binary);
  if (std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) != staff) std::abort();
  return 0;
}
