// The options tputil takes, for the menu at a terminal and for batch work in
// scripts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "programs/package.h"

namespace tputil {

enum class LayoutChoice { kSas, kDbase, kNone };

struct CommandLine {
  enum class Mode { kMenu, kHelp, kVersion, kSdf, kStructure, kCsv, kSav, kDta, kXpt, kCheck, kEncodings };
  Mode mode = Mode::kMenu;
  // The database named on the command line; empty for none.
  std::string database;
  std::optional<std::string> output;
  LayoutChoice layout = LayoutChoice::kSas;
  std::vector<ReaderPackage> readers;  // in the order asked for, each once
  std::optional<std::string> encoding;
  bool deleted = false;  // deleted records kept in a native file
  std::vector<std::string> asText;  // fields a native file keeps as text, named as given
};

// The options, or the reason they cannot be taken.
struct ParsedCommandLine {
  CommandLine line;
  std::string error;  // empty when the options are sound
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The short usage text, ending with a line end.
const char* UsageText();

}  // namespace tputil
