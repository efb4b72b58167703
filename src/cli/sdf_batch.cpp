#include "cli/sdf_batch.h"

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cli/batch_error.h"
#include "cli/batch_run.h"
#include "cli/output_names.h"
#include "cli/places.h"
#include "cli/progress_line.h"
#include "dbf/code_page.h"
#include "dbf/family_values.h"
#include "export/layout_lines.h"
#include "export/sdf_writer.h"
#include "io/ascii_text.h"
#include "io/file_names.h"
#include "io/staged_output.h"
#include "io/text_files.h"
#include "programs/reader_program.h"

namespace tputil {
namespace {

// The outputs of a run, each written under a temporary name and put in
// place, in the order opened, once all are whole: a run that fails or is
// ended by a signal leaves none of them, or no file cut short.
class RunOutputs {
 public:
  TextOutputFile& Open(const std::string& name, int place) {
    outputs_.push_back(std::make_unique<StagedOutput>(name, place));
    return outputs_.back()->file();
  }

  void PutInPlace() {
    for (auto& output : outputs_) output->Close();
    for (auto& output : outputs_) output->PutInPlace();
  }

  // Runs `body`, then puts the outputs in place; a failure on the way
  // removes them and says so.
  template <typename Body>
  void Write(Body&& body) {
    try {
      body();
      PutInPlace();
    } catch (const Failure& failure) {
      throw Removed(ErrorOf(failure));
    } catch (const BatchError& error) {
      throw Removed(error);
    }
  }

 private:
  BatchError Removed(BatchError error) {
    const bool straight = std::any_of(outputs_.begin(), outputs_.end(), [](auto& output) { return !output->staged(); });
    outputs_.clear();
    if (!straight) error.what += "; nothing written";
    return error;
  }

  std::vector<std::unique_ptr<StagedOutput>> outputs_;
};

LayoutType LayoutTypeOf(LayoutChoice choice) {
  return choice == LayoutChoice::kSas ? LayoutType::kSas : LayoutType::kDbase;
}

struct SdfOutputs {
  std::vector<NamedFile> files;  // the SDF file, the layout description if any, then the programs
  std::string stem;              // the SDF file's name without its extension
  bool withLayout = false;
};

SdfOutputs PlanOutputs(const CommandLine& line, const Database& database) {
  SdfOutputs plan;
  const std::string sdf_name = line.output.value_or(database.state.baseName + ".TXT");
  plan.stem = BaseName(sdf_name);
  plan.withLayout = line.layout != LayoutChoice::kNone;
  plan.files.push_back({sdf_name, line.output ? "the output" : "the SDF file"});
  if (plan.withLayout) {
    plan.files.push_back({plan.stem + LayoutExtension(LayoutTypeOf(line.layout)), "the layout description"});
  }
  for (ReaderPackage package : line.readers) {
    plan.files.push_back({ReaderFileName(package, plan.stem), ReaderRole(package)});
  }
  return plan;
}

ReaderSource SourceOf(const CodePage& codePage, const Database& database, const std::string& sdf_name, Clock& clock) {
  ReaderSource source;
  source.databaseName = database.state.fileName;
  source.sdfName = NameInItsFolder(sdf_name);
  source.baseName = BaseName(source.sdfName);
  source.recordCount = database.state.recordCount;
  source.date = FormatIsoDate(clock.Today());
  source.codePage = codePage;
  source.fields = &database.fields;
  return source;
}

// An SDF file holds text as stored: the fields of the family's binary types
// have no place in it.
void RefuseBinaryFields(const OpenedDatabase& opened) {
  std::string named;
  for (const FieldEntry& field : opened.database.fields) {
    const FamilyKind kind = FamilyKindOf(field, opened.opening.facts.form);
    const bool stored_as_text =
        field.type != 'V' && (kind == FamilyKind::kText || kind == FamilyKind::kNumber || kind == FamilyKind::kDate ||
                              kind == FamilyKind::kLogical || kind == FamilyKind::kMemo);
    // A memo field 4 bytes wide holds its block number as a binary number.
    const bool binary_pointer = kind == FamilyKind::kMemo && field.width == 4;
    if ((stored_as_text && !binary_pointer) || field.width == 0) continue;
    named += (named.empty() ? "" : ", ") + VisibleText(field.name) + " (" + std::string(1, field.type) + ")";
  }
  if (!named.empty()) {
    throw BatchError{opened.database.state.fileName,
                     "has fields an SDF file cannot hold: " + named + "; --csv, --sav, --dta and --xpt read them"};
  }
}

void ExportSdf(const CommandLine& line, Clock& clock) {
  OpenedDatabase opened = OpenForBatch(line.database, {line.allRecords});
  RefuseBinaryFields(opened);
  const Database& database = opened.database;
  // Only the reader programs name the code page: without them the text goes unlooked at.
  const CodePage codePage = line.readers.empty() ? CodePage{} : BatchCodePage(line, opened);
  const SdfOutputs plan = PlanOutputs(line, database);
  RefuseOutputs(plan.files, ReadFiles(database.state.fileName));
  const std::string& sdf_name = plan.files[0].name;
  for (ReaderPackage package : line.readers) {
    if (const auto why = UnquotableName(package, NameInItsFolder(sdf_name))) {
      throw BatchError{sdf_name,
                       "cannot be named in " + ReaderRole(package) + ": its name holds " + *why + "; nothing written"};
    }
  }

  // The SDF file is put in place first, its layout and programs after it.
  RunOutputs outputs;
  outputs.Write([&] {
    TextOutputFile& sdf = outputs.Open(sdf_name, places::kBatchSdfFile);
    if (plan.withLayout) {
      TextOutputFile& layout = outputs.Open(plan.files[1].name, places::kBatchLayoutFile);
      for (const FieldEntry& field : database.fields) PutLayoutLine(layout, field, LayoutTypeOf(line.layout));
    }
    const ReaderSource source = SourceOf(codePage, database, sdf_name, clock);
    for (ReaderPackage package : line.readers) {
      outputs.Open(ReaderFileName(package, plan.stem), places::kBatchReaderFile)
          .WriteRaw(ReaderProgram(package, source));
    }
    ProgressLine progress(STDERR_FILENO, database.state.recordCount, clock);
    WriteSdfRecords(*opened.file, opened.database, sdf, [&](std::int64_t count) { progress.Update(count); });
  });
  WarnOfShape(opened);
}

}  // namespace

int RunSdfExport(const CommandLine& line, Clock& clock) {
  return ReportingFailures(1, [&] {
    ExportSdf(line, clock);
    return 0;
  });
}

}  // namespace tputil
