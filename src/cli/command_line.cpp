#include "cli/command_line.h"

#include <algorithm>

namespace tputil {
namespace {

bool ParseLayout(const std::string& value, LayoutChoice& layout) {
  if (value == "sas") layout = LayoutChoice::kSas;
  else if (value == "dbase") layout = LayoutChoice::kDbase;
  else if (value == "none") layout = LayoutChoice::kNone;
  else return false;
  return true;
}

bool ParseReader(const std::string& value, ReaderPackage& reader) {
  if (value == "pspp") reader = ReaderPackage::kPspp;
  else if (value == "r") reader = ReaderPackage::kR;
  else if (value == "stata") reader = ReaderPackage::kStata;
  else if (value == "sas") reader = ReaderPackage::kSas;
  else return false;
  return true;
}

bool TakesValue(const std::string& option) {
  return option == "--sdf" || option == "--structure" || option == "--output" || option == "--layout" ||
         option == "--reader" || option == "--encoding";
}

}  // namespace

const char* UsageText() {
  return "usage: tputil [DATABASE]\n"
         "       tputil --sdf DATABASE [--output FILE] [--layout sas|dbase|none]\n"
         "                             [--reader pspp|r|stata|sas]... [--encoding NAME]\n"
         "       tputil --structure DATABASE [--output FILE]\n"
         "       tputil --help | --version\n"
         "\n"
         "Without options, the menu; with DATABASE, the menu on that database.\n"
         "--sdf        writes the database as an SDF file (default DATABASE's name\n"
         "             with .TXT), its layout description beside it (.SAS or .FMT)\n"
         "             and a program for each package named with --reader that\n"
         "             loads the SDF file.\n"
         "--structure  writes the structure listing to FILE or standard output.\n"
         "--encoding   the code page the readers state for the text, in place of\n"
         "             the one the database's header names (CP437 when it names none).\n";
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  ParsedCommandLine parsed;
  CommandLine& line = parsed.line;
  bool mode_given = false;
  bool layout_given = false;
  bool options_ended = false;
  auto fail = [&](std::string error) {
    parsed.error = std::move(error);
    return parsed;
  };
  auto set_mode = [&](CommandLine::Mode mode) {
    if (mode_given) return false;
    line.mode = mode;
    mode_given = true;
    return true;
  };

  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string argument = arguments[i];
    if (options_ended || argument.size() < 2 || argument[0] != '-') {
      if (!line.database.empty()) return fail("more than one database: " + argument);
      line.database = argument;
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    std::string value;
    bool has_value = false;
    if (const auto equals = argument.find('='); argument.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = argument.substr(equals + 1);
      argument = argument.substr(0, equals);
      has_value = true;
    }
    if (argument == "--help" || argument == "-h") {
      if (has_value || !set_mode(CommandLine::Mode::kHelp)) return fail("--help takes nothing more");
      continue;
    }
    if (argument == "--version") {
      if (has_value || !set_mode(CommandLine::Mode::kVersion)) return fail("--version takes nothing more");
      continue;
    }
    if (!TakesValue(argument)) return fail("unknown option " + arguments[i]);
    if (!has_value) {
      if (i + 1 >= arguments.size()) return fail(argument + " needs a value");
      value = arguments[++i];
    }
    if (value.empty()) return fail(argument + " needs a value");

    if (argument == "--sdf" || argument == "--structure") {
      if (!set_mode(argument == "--sdf" ? CommandLine::Mode::kSdf : CommandLine::Mode::kStructure)) {
        return fail("only one of --sdf, --structure, --help and --version");
      }
      if (!line.database.empty()) return fail("more than one database: " + value);
      line.database = value;
    } else if (argument == "--output") {
      if (line.output) return fail("--output given twice");
      line.output = value;
    } else if (argument == "--layout") {
      if (layout_given) return fail("--layout given twice");
      if (!ParseLayout(value, line.layout)) return fail("--layout is sas, dbase or none, not " + value);
      layout_given = true;
    } else if (argument == "--reader") {
      ReaderPackage reader;
      if (!ParseReader(value, reader)) return fail("--reader is pspp, r, stata or sas, not " + value);
      if (std::find(line.readers.begin(), line.readers.end(), reader) == line.readers.end()) {
        line.readers.push_back(reader);
      }
    } else if (argument == "--encoding") {
      if (line.encoding) return fail("--encoding given twice");
      line.encoding = value;
    }
  }

  const bool sdf = line.mode == CommandLine::Mode::kSdf;
  const bool batch = sdf || line.mode == CommandLine::Mode::kStructure;
  if (line.output && !batch) return fail("--output goes with --sdf or --structure");
  if ((layout_given || !line.readers.empty() || line.encoding) && !sdf) {
    return fail("--layout, --reader and --encoding go with --sdf");
  }
  if ((line.mode == CommandLine::Mode::kHelp || line.mode == CommandLine::Mode::kVersion) && !line.database.empty()) {
    return fail("--help and --version take no database");
  }
  return parsed;
}

}  // namespace tputil
