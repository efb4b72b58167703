#include "cli/batch_export.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/batch_database.h"
#include "cli/code_page.h"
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

// An output file, refused when it would be the database or a file this run
// has already written.
std::unique_ptr<TextOutputFile> CreateOutput(const std::string& name, int place, const std::string& database,
                                             std::vector<std::string>& written) {
  return About(name, [&] {
    if (SameExistingFile(name, database)) Raise(FailureCode::kPathFileAccess, place);
    for (const std::string& other : written) {
      if (SameExistingFile(name, other)) Raise(FailureCode::kPathFileAccess, place);
    }
    auto file = std::make_unique<TextOutputFile>(name, place);
    written.push_back(file->name());
    return file;
  });
}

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
  std::vector<std::string> written;

  const std::string sdf_name = line.output.value_or(database.state.baseName + ".TXT");
  const std::string stem = BaseName(sdf_name);
  std::unique_ptr<TextOutputFile> sdf = CreateOutput(sdf_name, places::kBatchSdfFile, database_name, written);

  if (line.layout != LayoutChoice::kNone) {
    const LayoutType type = line.layout == LayoutChoice::kSas ? LayoutType::kSas : LayoutType::kDbase;
    auto layout = CreateOutput(stem + LayoutExtension(type), places::kBatchLayoutFile, database_name, written);
    About(layout->name(), [&] {
      for (const FieldEntry& field : database.fields) PutLayoutLine(*layout, field, type);
    });
    CloseOutput(*layout);
  }

  ReaderSource source;
  source.databaseName = database_name;
  source.sdfName = FilePart(sdf->name());
  source.baseName = BaseName(source.sdfName);
  source.recordCount = database.state.recordCount;
  source.date = FormatIsoDate(clock.Today());
  source.codePage = line.encoding ? CodePageNamed(*line.encoding) : CodePageOfDriver(opened.database.state.languageDriver);
  source.fields = &database.fields;
  for (ReaderPackage package : line.readers) {
    auto reader = CreateOutput(ReaderFileName(package, stem), places::kBatchReaderFile, database_name, written);
    About(reader->name(), [&] { reader->WriteRaw(ReaderProgram(package, source)); });
    CloseOutput(*reader);
  }

  ProgressLine progress(STDERR_FILENO, database.state.recordCount, clock);
  try {
    WriteSdfRecords(*opened.file, database, *sdf, [&](std::int64_t count) { progress.Update(count); });
  } catch (const Failure& failure) {
    // The table reader's places (200-299) fail reading the database; the
    // others, writing the SDF file.
    const bool reading = failure.place() >= 200 && failure.place() < 300;
    throw BatchError{reading ? database_name : sdf->name(), failure.what()};
  }
  CloseOutput(*sdf);
}

void ListStructureBatch(const CommandLine& line) {
  OpenedDatabase opened = OpenForBatch(line.database);
  std::vector<std::string> written;
  std::unique_ptr<TextOutputFile> listing;
  if (line.output) {
    listing = CreateOutput(*line.output, places::kBatchStructureFile, line.database, written);
  } else {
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
    if (line.mode == CommandLine::Mode::kSdf) {
      ExportSdfBatch(line, clock);
    } else {
      ListStructureBatch(line);
    }
    return 0;
  } catch (const BatchError& error) {
    std::fprintf(stderr, "tputil: %s: %s\n", error.file.c_str(), error.what.c_str());
    return 1;
  }
}

}  // namespace tputil
