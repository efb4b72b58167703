// The whole program driven by the input as typed keys, in a folder with one
// database: every prompt, menu and answer parser in turn. Names stay in the
// working folder (the input may not name a folder), and the database must
// come out as it went in, whatever is typed.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "fuzz/scratch.h"

namespace {

// Three fields of the three kinds a listing and an export treat apart, and
// three records, one of them deleted.
std::string Staff() {
  std::string bytes(32 * 4 + 1, '\0');
  bytes[0] = 3;
  bytes[4] = 3;                // records
  bytes[8] = static_cast<char>(32 * 4 + 1);  // header length
  bytes[10] = 1 + 10 + 3 + 8;  // record width
  const struct {
    const char* name;
    char type;
    int width;
    int decimals;
  } fields[] = {{"NAME", 'C', 10, 0}, {"AGE", 'N', 3, 0}, {"PAY", 'N', 8, 2}};
  for (int i = 0; i < 3; ++i) {
    char* descriptor = bytes.data() + 32 * (i + 1);
    std::string_view(fields[i].name).copy(descriptor, 10);
    descriptor[11] = fields[i].type;
    descriptor[16] = static_cast<char>(fields[i].width);
    descriptor[17] = static_cast<char>(fields[i].decimals);
  }
  bytes.back() = '\r';
  return bytes + " Smith      421234.50*Jones        7  99.00 Brown     101   -1.25\x1a";
}

std::string ReadAll(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view keys(reinterpret_cast<const char*>(data), size);
  if (size > 4096 || keys.find_first_of("/\\") != std::string_view::npos) return -1;
  static const std::string staff = Staff();
  tputil::fuzzing::EnterScratchFolder();
  tputil::fuzzing::ClearScratchFolder();
  tputil::fuzzing::WriteFile("STAFF.DBF", staff);
  tputil::fuzzing::RunOnKeys(keys);
  if (ReadAll("STAFF.DBF") != staff) std::abort();
  return 0;
}
