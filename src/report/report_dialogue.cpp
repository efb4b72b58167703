/*
 * Runs the report dialogue as a fixed sequence of questions whose answers collect in one
 * ReportSettings and one MatchCriterion, then passes both to PrintReportBody. The helpers above
 * RunReport each put one question or draw one screen, and RunReport sets their order: destination
 * and file come first, then records, fields and page layout. An abandoned answer comes back as
 * false or an empty optional, and RunReport returns at once without printing. PrintReport wraps
 * that run in a recovery point and repeats it whole when a failure reaches its handler.
 */
#include "report/report_dialogue.h"

#include <string>

#include "io/file_names.h"
#include "io/numbers.h"
#include "console/output_file.h"
#include "console/sound_cue.h"
#include "report/keyed_answers.h"
#include "report/match_criterion.h"
#include "report/places.h"
#include "report/record_choice.h"
#include "report/report_body.h"
#include "report/report_settings.h"

namespace tputil {
namespace {

// Follows on from the destination values 1 and 2, so one range check in AskDestination covers the
// whole menu. RunReport must return on it before casting the choice to a Destination, which has no
// such value.
constexpr int kEndProcedure = 3;

// 1 printer, 2 file, 3 end; the screen is drawn again for any other answer.
int AskDestination(Console& console, const ProgramSettings& program, const Database& database) {
  for (;;) {
    console.SetColours(kNormal);
    console.Clear();
    console.Locate(2, 1);
    console.Print("Database " + database.state.fileName + " contains ");
    console.PrintInteger(database.state.recordCount);
    console.Print(" records.");
    console.Locate(5, 1);
    console.PrintLine("Output to (" + program.defaultPath + " assumed):");
    for (std::string_view line : {"1)Printer", "2)File", "3)End this procedure"}) console.PrintLine(line);
    console.Print("Choose:");
    const int choice = ToInteger16(NumericValue(console.ReadLine()), places::kReportDestination);
    if (choice >= ReportSettings::kPrinter && choice <= kEndProcedure) return choice;
  }
}

// Creates the report file on channel 3; false, after saying so, when it
// cannot be created.
bool OpenReportFile(Console& console, RecoveryPoints& recovery, const ProgramSettings& program,
                    ReportSettings& settings) {
  console.PrintLine();
  console.Print("Enter name of output file:");
  std::string name = console.ReadLine();
  // The two strings are joined as they are, so defaultPath has to bring its own trailing
  // separator.
  if (!HasFolder(name)) name = program.defaultPath + name;
  settings.outputFileName = name;
  return CreateOutputFile(console, recovery, RecoveryPoint::kReportFile, Channel::kOutput, name, places::kReportFileOpen, [&] {
    console.Beep();
    console.PrintLine();
    console.PrintLine("****ERROR  COULD NOT OPEN FILE...");
    console.PlayCue(cues::kReadAFailure);
  });
}

// The typed field list: "ALL" or "all", or field numbers joined by ",".
// Numbers outside the fields and empty pieces are dropped; empty when the
// text holds anything else or nothing survives.
std::vector<int> ParseFieldList(std::string answer, int fieldCount) {
  // Spelled out as a typed list, "1,2,3" for three fields, so that the parsing below serves both
  // forms. Other spellings such as "All" fail the character test.
  if (answer == "ALL" || answer == "all") {
    answer.clear();
    for (int i = 1; i <= fieldCount; ++i) answer += (i > 1 ? "," : "") + std::to_string(i);
  }
  std::vector<int> numbers;
  // One foreign character rejects the whole answer, a blank included: "1, 3" gives an empty list
  // and AskFields asks again.
  if (answer.find_first_not_of("0123456789,") != std::string::npos) return numbers;
  std::size_t at = 0;
  // With 5 fields, "3,,9,1" gives 3 and 1: the empty piece and the 9 fall out at the range check.
  // The last piece has no comma after it, so the exit test comes after the piece is taken.
  for (;;) {
    const std::size_t comma = answer.find(',', at);
    const std::string piece = answer.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    const int number = ToInteger16(NumericValue(piece), places::kFieldList);
    if (number >= 1 && number <= fieldCount) numbers.push_back(number);
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return numbers;
}

// False when the answer is empty: the report is abandoned.
bool AskFields(Console& console, const Database& database, ReportSettings& settings) {
  console.Clear();
  PrintDatabaseLine(console, database);
  console.PrintLine();
  console.PrintLine();
  console.PrintLine(settings.destination == ReportSettings::kPrinter ? "OUTPUT TO THE PRINTER" : "OUTPUT TO A FILE");
  std::vector<int> all;
  for (int i = 1; i <= database.state.fieldCount; ++i) all.push_back(i);
  PrintFieldColumns(console, database.fields, all, ")");
  for (;;) {
    console.PrintLine();
    console.PrintLine();
    console.PrintLine("Enter the numbers of the fields to");
    console.PrintLine("output (ie 1,3,2,5,4) or ALL");
    console.Print("ENTER:");
    const std::string answer = console.ReadLine();
    if (answer.empty()) return false;
    // An empty list stands for a rejected answer, so the loop only ends in success with at least
    // one field chosen, and each number is then a usable 1-based index.
    settings.selectedFields = ParseFieldList(answer, database.state.fieldCount);
    if (!settings.selectedFields.empty()) return true;
    console.PrintLine();
    console.PrintLine("Error in selection, please try again");
  }
}

void ShowChosenFields(Console& console, const Database& database, const ReportSettings& settings) {
  // Each field counts its width and one blank, so widths 10 and 5 give 17. The record number
  // column is not in the sum, as that question comes later.
  std::int64_t total = 0;
  for (int number : settings.selectedFields) total += database.fields[static_cast<std::size_t>(number - 1)].width + 1;
  console.Clear();
  for (std::string_view line : {"Output the following fields", "", ""}) console.PrintLine(line);
  console.Print("The total width needed to output these fields is ");
  console.PrintInteger(total);
  console.PrintLine();
  console.PrintLine();
  PrintFieldColumns(console, database.fields, settings.selectedFields, ")");
  console.PrintLine();
  console.PrintLine();
}

// The keyed number's value, `fallback` for an empty text or 0; empty on Esc.
std::optional<int> AskNumber(Console& console, std::string_view prompt, int maxDigits, int maxValue, int fallback) {
  console.Print(prompt);
  const auto digits = ReadKeyedNumber(console, maxDigits, maxValue, true);
  if (!digits) return std::nullopt;
  const int value = static_cast<int>(NumericValue(*digits));
  // Zero cannot be chosen as a value: it gives the fallback, just as an empty text does. Esc has
  // already left as an empty optional, so callers can tell it from both.
  return value == 0 ? fallback : value;
}

// The optional has three outcomes: yes, no and abandoned. Callers must test that it holds a value
// before reading it, since a plain "no" is an answer and the dialogue goes on.
std::optional<bool> AskQuestion(Console& console, std::string_view prompt) {
  console.PrintLine();
  console.Print(prompt);
  return AskYesNo(console);
}

// The dialogue from the destination to the page length, then the report.
void RunReport(Console& console, RecoveryPoints& recovery, const ProgramSettings& program, Database& database) {
  // Made anew on each run, so a restarted dialogue begins with page number 1 and none of the
  // earlier answers.
  ReportSettings settings;
  const int destination = AskDestination(console, program, database);
  if (destination == kEndProcedure) return;
  settings.destination = static_cast<ReportSettings::Destination>(destination);
  // The file is created before the remaining questions are asked, so abandoning one of them later
  // leaves a file that already exists.
  if (settings.destination == ReportSettings::kFile && !OpenReportFile(console, recovery, program, settings)) return;

  MatchCriterion criterion;
  if (!ChooseReportRecords(console, database, criterion)) return;
  if (!AskFields(console, database, settings)) return;
  ShowChosenFields(console, database, settings);

  const auto width = AskNumber(console, "Enter width of report (80):", 3, 256, 80);
  if (!width) return;
  // Narrow widths are raised, not refused: 20 becomes 40, while an empty answer has already become
  // 80.
  settings.reportWidth = std::max(*width, 40);
  // SplitIntoParts keeps a part that fits within reportWidth - 1, so at 80 its record lines take
  // up to 79 characters on a printer set to 81 and are not continued on a second line.
  if (settings.destination == ReportSettings::kPrinter) console.printer().SetWidth(settings.reportWidth + 1);

  console.PrintLine();
  console.PrintLine("Do you wish to include Record Number");
  console.Print("as a column (Y/N)");
  const auto withRecordNumber = AskYesNo(console);
  if (!withRecordNumber) return;
  settings.withRecordNumber = *withRecordNumber;

  const auto withHeadings = AskQuestion(console, "Include Column Headings (Y/N) ");
  if (!withHeadings) return;
  settings.withHeadings = *withHeadings;

  console.PrintLine();
  console.PrintLine("Please enter a TITLE");
  settings.title = console.ReadLine();

  const auto topOfForm = AskQuestion(console, "Begin with a Top of Form (Y/N)");
  if (!topOfForm) return;
  settings.topOfForm = *topOfForm;

  console.PrintLine();
  const auto recordsPerPage = AskNumber(console, "# of records to print per page (55)", 6, 9999, 55);
  if (!recordsPerPage) return;
  // Must not be 0, because the side-by-side printing divides by it to count the pages; AskNumber's
  // fallback of 55 sees to that.
  settings.recordsPerPage = *recordsPerPage;

  BlockFile& table = console.files().Blocks(Channel::kDatabase, places::kReportDatabaseChannel);
  TextOutputFile* file = settings.destination == ReportSettings::kFile
                             ? &console.files().Output(Channel::kOutput, places::kReportFileChannel)
                             : nullptr;
  PrintReportBody(console, recovery, table, file, database, settings, criterion);
}

}  // namespace

void PrintReport(Console& console, RecoveryPoints& recovery, const ProgramSettings& program, Database& database) {
  try {
    for (bool again = true; again;) {
      // Cleared before each run, so only the failure handler can ask for another. A run that
      // returns normally, printed or abandoned, ends the loop.
      again = false;
      recovery.Guard(
          RecoveryPoint::kRestartReport, [&] { RunReport(console, recovery, program, database); }, [&](const Failure&) { again = true; });
    }
  } catch (const Failure&) {
    console.files().FlushOutputsThenRethrow();
  }
  // Reached only when the loop ends normally. It replaces the restart point, so that a later
  // failure back in the menu does not lead into the report dialogue.
  recovery.Install(RecoveryPoint::kGeneral);
}

}  // namespace tputil
