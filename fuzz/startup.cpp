// The two files start-up reads: tp.ini (the default folder and the graphics
// mode) and pass.ace (a database name handed over). The input's first byte
// says which of them exist; the next two give tp.ini's length, the rest of
// the input being pass.ace.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/scratch.h"

namespace {

// A database of one field and one record, for a handed-over name to find.
std::string TinyDatabase() {
  std::string bytes(65, '\0');
  bytes[0] = 3;
  bytes[4] = 1;   // one record
  bytes[8] = 65;  // header length
  bytes[10] = 6;  // record width
  bytes.replace(32, 4, "NAME");
  bytes[32 + 11] = 'C';
  bytes[32 + 16] = 5;
  bytes[64] = '\r';
  return bytes + " Smith\x1a";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const bool has_configuration = data[0] & 1;
  const bool has_hand_over = data[0] & 2;
  std::string_view rest(reinterpret_cast<const char*>(data) + 3, size - 3);
  const std::size_t configuration_length = std::min<std::size_t>(data[1] | (data[2] << 8), rest.size());

  tputil::fuzzing::EnterScratchFolder();
  tputil::fuzzing::ClearScratchFolder();
  static const std::string database = TinyDatabase();
  tputil::fuzzing::WriteFile("STAFF.DBF", database);
  std::filesystem::create_directory("DATA");
  tputil::fuzzing::WriteFile("DATA/STAFF.DBF", database);
  if (has_configuration) tputil::fuzzing::WriteFile("tp.ini", rest.substr(0, configuration_length));
  if (has_hand_over) tputil::fuzzing::WriteFile("pass.ace", rest.substr(configuration_length));
  // A handed-over database that opens ends at the menu; otherwise the
  // selection takes "99" for a name and ends at E.
  tputil::fuzzing::RunOnKeys("99\nE\n");
  return 0;
}
