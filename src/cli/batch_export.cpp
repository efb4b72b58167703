/*
 * Carries out a command-line run: lists the code pages, exports the database as an SDF file with
 * its companions, or lists its structure. The export opens the database, plans all its output
 * names and has them checked before it creates a file, then writes the layout, the reader programs
 * and last the records. About turns a Failure into a BatchError where the file concerned is known,
 * WrittenOutputs adds the files already begun, and RunBatch prints the message and picks the exit
 * status.
 */
#include "cli/batch_export.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/batch_database.h"
#include "cli/code_page.h"
#include "cli/output_names.h"
#include "cli/places.h"
#include "cli/progress_line.h"
#include "cli/reader_program.h"
#include "io/block_file.h"
#include "io/failure.h"
#include "io/file_names.h"
#include "io/text_files.h"
#include "dbf/table_reader.h"
#include "export/layout_lines.h"
#include "export/sdf_writer.h"
#include "export/structure_listing.h"

namespace tputil {
namespace {

// The outputs a run has opened so far, for the message of a failure on
// the way: what was written stays.
class WrittenOutputs {
 public:
  std::unique_ptr<TextOutputFile> Create(const std::string& name, int place) {
    auto file = About(name, [&] { return std::make_unique<TextOutputFile>(name, place, NameLookup::kExact); });
    // Noted only once the file is open, so a file that could not be created is not told as kept.
    names_.push_back(name);
    return file;
  }

  // Runs `body`; a failure in it also says which outputs were kept.
  template <typename Body>
  void TellingWhatStays(Body&& body) {
    try {
      body();
    } catch (BatchError& error) {
      std::string kept;
      // Two files A.TXT and A.SAS give "A.TXT, A.SAS".
      for (const std::string& name : names_) kept += (kept.empty() ? "" : ", ") + name;
      if (!kept.empty()) error.what += "; kept as far as written: " + kept;
      // Rethrows the same object, caught by reference, so the longer message travels on.
      throw;
    }
  }

 private:
  std::vector<std::string> names_;
};

void Refuse(const std::vector<PlannedOutput>& outputs, const std::string& database) {
  if (auto refusal = RefuseOutputs(outputs, database)) throw BatchError{refusal->file, refusal->what};
}

// Closes by an explicit call so that a failure in Close is told with the file's name.
void CloseOutput(TextOutputFile& file) {
  About(file.name(), [&] { file.Close(); });
}

std::string FilePart(const std::string& name) {
  const auto slash = name.find_last_of("/\\");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

void ExportSdfBatch(const CommandLine& line, Clock& clock) {
  OpenedDatabase opened = OpenForBatch(line.database);
  Database& database = opened.database;
  const std::string& database_name = database.state.fileName;

  const std::string sdf_name = line.output.value_or(database.state.baseName + ".TXT");
  // The companions take their names from the SDF file, so --output renames them along with it.
  const std::string stem = BaseName(sdf_name);
  const bool with_layout = line.layout != LayoutChoice::kNone;
  const LayoutType layout_type = line.layout == LayoutChoice::kSas ? LayoutType::kSas : LayoutType::kDbase;
  // The layout, when there is one, must stay second: its name is read back below as outputs[1].
  std::vector<PlannedOutput> outputs{{sdf_name, line.output ? "the output" : "the SDF file"}};
  if (with_layout) outputs.push_back({stem + LayoutExtension(layout_type), "the layout description"});
  for (ReaderPackage package : line.readers) {
    outputs.push_back({ReaderFileName(package, stem), ReaderRole(package)});
  }
  Refuse(outputs, database_name);

  WrittenOutputs written;
  written.TellingWhatStays([&] {
    // Created first though filled last, so a failure to create it comes before any companion is
    // written.
    std::unique_ptr<TextOutputFile> sdf = written.Create(sdf_name, places::kBatchSdfFile);
    if (with_layout) {
      auto layout = written.Create(outputs[1].name, places::kBatchLayoutFile);
      About(layout->name(), [&] {
        for (const FieldEntry& field : database.fields) PutLayoutLine(*layout, field, layout_type);
      });
      CloseOutput(*layout);
    }

    ReaderSource source;
    source.databaseName = database_name;
    source.sdfName = FilePart(sdf_name);
    source.baseName = BaseName(source.sdfName);
    source.recordCount = database.state.recordCount;
    source.date = FormatIsoDate(clock.Today());
    // A code page given with --encoding wins over the one from the header.
    source.codePage = line.encoding ? CodePageNamed(*line.encoding) : CodePageOfDriver(database.state.languageDriver);
    source.fields = &database.fields;
    for (ReaderPackage package : line.readers) {
      auto reader = written.Create(ReaderFileName(package, stem), places::kBatchReaderFile);
      About(reader->name(), [&] { reader->WriteRaw(ReaderProgram(package, source)); });
      CloseOutput(*reader);
    }

    ProgressLine progress(STDERR_FILENO, database.state.recordCount, clock);
    // Not wrapped in About, since a failure here may concern either of two files.
    try {
      WriteSdfRecords(*opened.file, database, *sdf, [&](std::int64_t count) { progress.Update(count); });
    } catch (const Failure& failure) {
      // The table reader's places (200-299) fail reading the database; the
      // others, writing the SDF file.
      const bool reading = failure.place() >= 200 && failure.place() < 300;
      throw BatchError{reading ? database_name : sdf_name, failure.what()};
    }
    CloseOutput(*sdf);
  });
}

void ListStructureBatch(const CommandLine& line) {
  OpenedDatabase opened = OpenForBatch(line.database);
  std::unique_ptr<TextOutputFile> listing;
  if (line.output) {
    Refuse({{*line.output, "the output"}}, line.database);
    listing = About(*line.output, [&] {
      return std::make_unique<TextOutputFile>(*line.output, places::kBatchStructureFile, NameLookup::kExact);
    });
  } else {
    // The listing gets a copy of the descriptor, so closing that copy leaves the process's own
    // standard output open.
    const int copy = ::dup(STDOUT_FILENO);
    if (copy < 0) throw BatchError{"standard output", "cannot be written"};
    listing = std::make_unique<TextOutputFile>(copy, "standard output");
  }
  About(listing->name(), [&] { WriteStructureListing(nullptr, listing.get(), opened.database); });
  CloseOutput(*listing);
}

}  // namespace

int RunBatch(const CommandLine& line, Clock& clock) {
  try {
    if (line.mode == CommandLine::Mode::kEncodings) {
      for (const std::string& name : KnownCodePages()) std::printf("%s\n", name.c_str());
      // printf may only fill a buffer, so a full disk can show up first in the flush; ferror
      // catches a write that failed earlier.
      if (std::fflush(stdout) != 0 || std::ferror(stdout)) throw BatchError{"standard output", "cannot be written"};
    } else if (line.mode == CommandLine::Mode::kSdf) {
      ExportSdfBatch(line, clock);
    } else {
      // Any mode but the two above lands here, so the caller must send no other than kStructure.
      ListStructureBatch(line);
    }
    return 0;
  } catch (const BatchError& error) {
    std::fprintf(stderr, "tputil: %s: %s\n", error.file.c_str(), error.what.c_str());
    return 1;
  }
}

}  // namespace tputil
