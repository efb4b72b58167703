// The code page a batch form reads a database's text in, for the judges
// that decode the stored bytes themselves: `encoding` where given, else as
// the family reader chooses it (header, .cpg, UTF-8 text, CP437).
#pragma once

#include <filesystem>
#include <string>

namespace tputil::testing {

std::string BatchCodePageName(const std::filesystem::path& database, const std::string& encoding);

}  // namespace tputil::testing
