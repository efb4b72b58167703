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
  enum class Mode {
    kMenu,
    kHelp,
    kVersion,
    kSdf,
    kStructure,
    kCsv,
    kSav,
    kDta,
    kXpt,
    kParquet,
    kSqlite,
    kCheck,
    kEncodings
  };
  Mode mode = Mode::kMenu;
  // The database named on the command line; empty for none. The native
  // forms and --check take several, and folders of them: all in
  // `databases`, in the order given, `database` the first.
  std::string database;
  std::vector<std::string> databases;
  bool recursive = false;  // the folders' subfolders too
  unsigned jobs = 0;       // databases converted at once; 0 for one a processor
  // For a run of several databases, what each one's own run is given: the
  // option that chose the mode, as written, and every option but the mode,
  // the databases, --output, --jobs and --recursive, as given.
  std::string modeOption;
  std::vector<std::string> perDatabaseOptions;
  std::optional<std::string> output;
  LayoutChoice layout = LayoutChoice::kSas;
  std::vector<ReaderPackage> readers;  // in the order asked for, each once
  std::optional<std::string> encoding;
  bool deleted = false;  // deleted records kept in a native file
  bool allRecords = false;           // records past a header count too small are read
  std::vector<std::string> asText;   // fields a native file keeps as text, named as given
  std::string compression = "zstd";  // of a Parquet file's pages: zstd, snappy or none
  std::string sqliteFile;            // --sqlite: the file the table goes into
  std::optional<std::string> table;  // its name; the database's own name unless given
  bool replace = false;              // a table of the name there already is replaced
  bool combine = false;              // every database into one Parquet file or one table
};

// The options, or the reason they cannot be taken.
struct ParsedCommandLine {
  CommandLine line;
  std::string error;  // empty when the options are sound
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// Whether `mode` takes several databases, and folders of them, each
// converted on its own.
bool TakesManyDatabases(CommandLine::Mode mode);

// The short usage text, ending with a line end.
const char* UsageText();

}  // namespace tputil
