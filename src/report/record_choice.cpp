/*
 * ChooseReportRecords runs up to three screens: which records, which field, and what to match. The
 * menu and the criterion are typed as whole lines, while the field number is read key by key, so
 * only there can Esc leave. The answers end up in one MatchCriterion, whose kind stays kNone when
 * all records are wanted. The two Print functions draw the database line and the field list.
 */
#include "report/record_choice.h"

#include <numeric>
#include <string>

#include "io/numbers.h"
#include "report/keyed_answers.h"
#include "report/places.h"

namespace tputil {
namespace {

// Unscoped, so that the typed integer compares with these directly; the values must agree with the
// numbers in the menu text.
enum Choice { kAllRecords = 1, kSelectedRecords = 2, kEndProcedure = 3 };

// A number outside 1 to 3 clears the screen and asks again. One that does not fit 16 bits is a
// failure at kRecordChoice instead.
int AskWhichRecords(Console& console) {
  for (;;) {
    console.Clear();
    console.Locate(2, 1);
    for (std::string_view line :
         {"Choose which records to output:", "", "1)All Records", "2)Selected Records", "3)End this procedure"}) {
      console.PrintLine(line);
    }
    console.Print("Choose :");
    const int choice = ToInteger16(NumericValue(console.ReadLine()), places::kRecordChoice);
    if (choice >= kAllRecords && choice <= kEndProcedure) return choice;
  }
}

// The field number, 1 to the field count but two digits at most; empty for Esc.
std::optional<int> AskMatchField(Console& console, const Database& database) {
  console.SetColours(kNormal);
  console.Clear();
  console.PrintLine();
  PrintDatabaseLine(console, database);
  console.PrintLine();
  console.PrintLine();
  console.PrintLine();
  console.PrintLine("Fields are :");
  std::vector<int> numbers(database.fields.size());
  std::iota(numbers.begin(), numbers.end(), 1);
  PrintFieldColumns(console, database.fields, numbers, ") ");
  console.PrintLine();
  console.Print("Choose field to match (by number):");
  // These bounds are what makes the answer usable as an index: with 12 fields, 12 is taken while 0
  // and 13 are refused. ChooseReportRecords subtracts one from it with no check of its own.
  const auto digits = ReadKeyedNumber(console, 2, database.state.fieldCount, false);
  if (!digits) return std::nullopt;
  return static_cast<int>(NumericValue(*digits));
}

// Returns the line as typed; ParseMatchCriterion does the trimming, the folding and the reading of
// "*" and "[".
std::string AskCriterion(Console& console, const FieldEntry& field) {
  console.Clear();
  for (std::string_view line : {"Please choose matching criteria:", ""}) console.PrintLine(line);
  console.PrintLine("MATCH FOR FIELD :" + field.name);
  for (std::string_view line : {"", "", "Case is ignored.", "", "Examples:", "",
                                "1st letter(s): Al* - matches Alan, Albert...",
                                "Exact:     Allen - matches Allen or ALLEN",
                                "Key:       [al] - Matches Allen,pale ...", "", "Enter MATCH Criteria..."}) {
    console.PrintLine(line);
  }
  console.Print(":");
  return console.ReadLine();
}

}  // namespace

void PrintDatabaseLine(Console& console, const Database& database) {
  console.Print("There are ");
  console.PrintInteger(database.state.recordCount);
  console.Print(" records in DB ");
  console.SetColours(kReverse);
  console.PrintLine(database.state.fileName);
  console.SetColours(kNormal);
}

void PrintFieldColumns(Console& console, const FieldTable& fields, const std::vector<int>& numbers,
                       std::string_view separator) {
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    // `i` counts from 0, so an odd `i` is the right-hand column, and only that one ends the row.
    // Three fields give one full row and a third entry whose row the caller must end. Each number
    // must lie between 1 and the field count.
    const bool second = i % 2 == 1;
    if (second) console.TabTo(20);
    console.PrintInteger(numbers[i]);
    console.Print(separator);
    console.Print(fields[static_cast<std::size_t>(numbers[i] - 1)].name);
    if (second) console.PrintLine();
  }
}

bool ChooseReportRecords(Console& console, const Database& database, MatchCriterion& criterion) {
  const int choice = AskWhichRecords(console);
  if (choice == kEndProcedure) return false;
  // Drops a match left from an earlier report. Ending at the menu returns before this and leaves
  // `criterion` as it was; Esc at the field number comes after it, so the caller finds kind kNone
  // together with false.
  criterion = MatchCriterion{};
  if (choice == kAllRecords) return true;
  const auto field = AskMatchField(console, database);
  if (!field) return false;
  const std::string answer = AskCriterion(console, database.fields[static_cast<std::size_t>(*field - 1)]);
  criterion = ParseMatchCriterion(answer, *field, places::kMatchCriterion);
  return true;
}

}  // namespace tputil
