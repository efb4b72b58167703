// The text the tests compare: a file's bytes, one row of a screen, and
// whether a screen shows a text.
#pragma once

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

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

}  // namespace tputil::testing
