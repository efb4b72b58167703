// What every command-line run shares: the database opened as the menu opens
// it, and the two runs that only list, the structure and the code pages.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "dbf/code_page.h"
#include "dbf/code_page_choice.h"
#include "dbf/database.h"
#include "dbf/family_reader.h"
#include "dbf/memo_file.h"
#include "io/block_file.h"
#include "io/clock.h"

namespace tputil {

struct OpenedDatabase {
  std::unique_ptr<BlockFile> file;
  Database database;
  TableOpening opening;  // the form of the family, and how the file's records lie
};

// Opens and loads a database of any form the family reader reads, its name
// taken as written; a BatchError or a Failure says why it cannot.
OpenedDatabase OpenForBatch(const std::string& name, const FamilyOptions& options = {});

// The code page the database's text is read in, by --encoding, the header,
// a .cpg beside it or the text itself.
CodePage BatchCodePage(const CommandLine& line, OpenedDatabase& opened);
// What it goes by before the text.
CodePageClues BatchCodePageClues(const CommandLine& line, const OpenedDatabase& opened);

// The memo file of the database's form beside it; none when there is no
// such regular file.
std::unique_ptr<MemoFile> BatchMemoFile(const OpenedDatabase& opened);

// Why there is no memo file for the memo fields: "no memo file beside
// X.DBF", or that what is there is not one.
std::string NoMemoFile(const OpenedDatabase& opened);

// The ways the file departs from a sound one, a line each on standard
// error: "X.DBF: the end-of-file mark is missing".
void WarnOfShape(const OpenedDatabase& opened);

// Of native/: batch_run.h is also read beside the console's headers, whose
// screen cell shares a name with the native files' cell.
struct Column;
class FaultCounts;
struct FaultContext;

// What a native run says of a database after its first line, on standard
// error: a memo file missing (when one was looked for), memos cut where no
// end was found since `memoCutBefore`, and the fields left out for holding
// bytes that are no text.
void WarnOfMemosAndFieldsLeftOut(const OpenedDatabase& opened, bool memoLooked, const MemoFile* memo,
                                 std::int64_t memoCutBefore, const std::vector<std::string>& leftOut);

// A line for each column whose values had faults: "PAY: 1 value …".
void ReportColumnFaults(const std::vector<Column>& columns, const std::vector<FaultCounts>& counts,
                        const FaultContext& context);

// The structure listing to --output or standard output: exit status 0, or
// 1 after one line on standard error.
int RunStructureListing(const CommandLine& line);

// The code pages --encoding takes, a line each, on standard output.
int RunEncodingList(const CommandLine& line);

// Whether `mode` does its work with no screen, writing files, standard
// output and standard error only.
bool IsBatchMode(CommandLine::Mode mode);

// The batch work `line` asks for: its exit status. `clock` dates the reader
// programs and paces the progress line.
int RunBatchMode(const CommandLine& line, Clock& clock);

}  // namespace tputil
