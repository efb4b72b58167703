// What the report tests share: a database written from a builder and opened
// on channel 1 as the main menu leaves it, and the lines of a report file.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "io/file_names.h"
#include "dbf/table_reader.h"
#include "support/dbf_builder.h"

namespace tputil::testing {

inline Database OpenForReport(Console& console, const DbfBuilder& builder, const std::string& name) {
  const std::string path = ToHostPath(name);
  const auto folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder);
  builder.WriteTo(path);
  Database database;
  database.state.fileName = name;
  database.state.baseName = name.substr(0, name.find('.'));
  EXPECT_TRUE(LoadTable(console.files().OpenBlocks(Channel::kDatabase, name, 0), database.state, database.fields));
  database.state.isOpen = true;
  ComputeFieldLayout(database.state, database.fields);
  return database;
}

// The report's lines split at CR LF; a last piece without CR LF (the
// closing form feed) is a line of its own.
inline std::vector<std::string> ReportLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at));
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

}  // namespace tputil::testing
