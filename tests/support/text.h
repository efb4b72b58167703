// The text the tests compare: a file's bytes, one row of a screen, whether
// a screen shows a text, which of a run's screens does, and the line of the
// general error report.
#pragma once

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace tputil::testing {

// The whole of the file at `path`; "" when it cannot be read.
inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Row `row` (from 1) of a screen of lines.
inline std::string Row(const std::string& screen, int row) {
  std::istringstream in(screen);
  std::string line;
  for (int i = 0; i < row && std::getline(in, line); ++i) {
  }
  return line;
}

inline bool Shows(const std::string& screen, const std::string& text) { return screen.find(text) != std::string::npos; }

// The first of `screens`, from `from` on, that shows `text`: its index, or
// the count of screens when none does.
inline std::size_t FindScreen(const std::vector<std::string>& screens, const std::string& text, std::size_t from = 0) {
  for (std::size_t i = from; i < screens.size(); ++i) {
    if (Shows(screens[i], text)) return i;
  }
  return screens.size();
}

// The line of the general error report on `screen`, from its start to the
// line's end; "" when the screen shows none.
inline std::string ReportLine(const std::string& screen) {
  const auto at = screen.find("********* ERROR DETECTED  REFERENCE:");
  if (at == std::string::npos) return {};
  return screen.substr(at, screen.find('\n', at) - at);
}

}  // namespace tputil::testing
