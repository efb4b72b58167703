// Names as the user types them or tp.ini gives them: the wildcard match of
// the file listing, the base name, and the host path a name resolves to in
// the working folder. The input's first byte says where the pattern ends
// and the name begins.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "io/file_names.h"
#include "fuzz/scratch.h"

namespace {

// The same match worked out the slow, plain way: a table of which prefixes
// of the pattern match which prefixes of the name.
bool PlainMatch(std::string_view pattern, std::string_view name) {
  std::vector<std::vector<char>> match(pattern.size() + 1, std::vector<char>(name.size() + 1, 0));
  match[0][0] = 1;
  for (std::size_t p = 1; p <= pattern.size(); ++p) {
    const unsigned char wanted = pattern[p - 1];
    for (std::size_t n = 0; n <= name.size(); ++n) {
      if (wanted == '*') {
        match[p][n] = match[p - 1][n] || (n > 0 && match[p][n - 1]);
      } else if (n > 0) {
        const unsigned char got = name[n - 1];
        const bool same = wanted == '?' || std::tolower(wanted) == std::tolower(got);
        match[p][n] = same && match[p - 1][n - 1];
      }
    }
  }
  return match[pattern.size()][name.size()];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 512) return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t split = std::min<std::size_t>(data[0], text.size());
  const std::string_view pattern = text.substr(0, split);
  const std::string_view name = text.substr(split);

  if (tputil::WildcardMatch(pattern, name) != PlainMatch(pattern, name)) std::abort();

  const std::string base = tputil::BaseName(name);
  if (name.substr(0, base.size()) != base) std::abort();

  tputil::fuzzing::EnterScratchFolder();
  if (name.find('\0') == std::string_view::npos) {
    const std::string host = tputil::ResolvePath(name);
    // An ASCII name keeps its length; others may become UTF-8 on the way.
    const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii && host.size() != name.size()) std::abort();
  }
  return 0;
}
