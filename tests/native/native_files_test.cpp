// The native files as ReadStat's own parser reads them back: each
// variable's display format and value labels, and the values of its rows.
#include <gtest/gtest.h>
#include <readstat.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/command_run.h"
#include "support/dbf_builder.h"
#include "support/temp_dir.h"

namespace tputil {
namespace native_files_test {

// Both format and labelSet are empty when ReadStat reports none, so an empty string here means
// absent.
struct Variable {
  std::string name;
  std::string format;
  std::string labelSet;
};

// A value as read: a number (its sign kept), a text, or missing.
struct Value {
  std::optional<double> number;
  std::optional<std::string> text;
};

// One instance is filled during a parse: ReadNative passes its address as the context that each
// handler casts back.
struct ReadBack {
  std::vector<Variable> variables;
  std::vector<std::vector<Value>> rows;
  std::map<std::string, std::map<double, std::string>> labelSets;  // numeric labels by set
  std::int64_t rowCount = -1;
};

int OnMetadata(readstat_metadata_t* metadata, void* context) {
  static_cast<ReadBack*>(context)->rowCount = readstat_get_row_count(metadata);
  return READSTAT_HANDLER_OK;
}

// Variables are appended in the order they are announced, and OnValue sizes each row by how many
// have arrived. A null format or label set becomes "", because a std::string cannot be built from
// a null pointer.
int OnVariable(int, readstat_variable_t* variable, const char* labels, void* context) {
  const char* format = readstat_variable_get_format(variable);
  static_cast<ReadBack*>(context)->variables.push_back(
      {readstat_variable_get_name(variable), format ? format : "", labels ? labels : ""});
  return READSTAT_HANDLER_OK;
}

int OnValue(int row, readstat_variable_t* variable, readstat_value_t value, void* context) {
  ReadBack& back = *static_cast<ReadBack*>(context);
  // Rows are counted from 0 and the vector grows as values arrive: a value of row 0 makes the size
  // 1. Its size is therefore the number of records the parser delivered, which the tests compare
  // with what they wrote.
  if (static_cast<std::size_t>(row) >= back.rows.size()) back.rows.resize(static_cast<std::size_t>(row) + 1);
  std::vector<Value>& cells = back.rows[static_cast<std::size_t>(row)];
  // New cells hold neither number nor text, which is how a missing value looks. The index below
  // stays in range only because the variables are announced before the first value.
  cells.resize(back.variables.size());
  Value& cell = cells[static_cast<std::size_t>(readstat_variable_get_index(variable))];
  // Leaving before either member is set keeps a missing value apart from a zero and from an empty
  // text.
  if (readstat_value_is_system_missing(value)) return READSTAT_HANDLER_OK;
  if (readstat_value_type(value) == READSTAT_TYPE_STRING) {
    const char* text = readstat_string_value(value);
    cell.text = text ? text : "";
  } else {
    // Numbers of any stored width are widened to double here, so the tests compare one type
    // whatever the file format.
    cell.number = readstat_double_value(value);
  }
  return READSTAT_HANDLER_OK;
}

int OnLabel(const char* set, readstat_value_t value, const char* label, void* context) {
  if (readstat_value_type(value) != READSTAT_TYPE_STRING) {
    static_cast<ReadBack*>(context)->labelSets[set][readstat_double_value(value)] = label;
  }
  return READSTAT_HANDLER_OK;
}

// The last three characters of the path choose the parser, so it must end in sav, dta or xpt, in
// lower case.
ReadBack ReadNative(const std::string& path) {
  ReadBack back;
  readstat_parser_t* parser = readstat_parser_init();
  readstat_set_metadata_handler(parser, OnMetadata);
  readstat_set_variable_handler(parser, OnVariable);
  readstat_set_value_handler(parser, OnValue);
  readstat_set_value_label_handler(parser, OnLabel);
  readstat_error_t error = READSTAT_OK;
  const std::string extension = path.substr(path.size() - 3);
  if (extension == "sav") error = readstat_parse_sav(parser, path.c_str(), &back);
  if (extension == "dta") error = readstat_parse_dta(parser, path.c_str(), &back);
  if (extension == "xpt") error = readstat_parse_xport(parser, path.c_str(), &back);
  readstat_parser_free(parser);
  // This is EXPECT because ASSERT cannot be used in a function that returns a value; after a
  // failed parse the caller still gets whatever was gathered.
  EXPECT_EQ(error, READSTAT_OK) << path << ": " << readstat_error_message(error);
  return back;
}

// Keyed by name, so comparing the result checks names and formats but not the order of the
// columns.
std::map<std::string, std::string> FormatsOf(const ReadBack& back) {
  std::map<std::string, std::string> formats;
  for (const Variable& variable : back.variables) formats[variable.name] = variable.format;
  return formats;
}

// Number fields whose stated decimals do not fit their width.
void WriteDecimals(const testing::TempDir& dir) {
  testing::DbfBuilder db;
  // The last two arguments are width and decimals. RATE claims 5 decimals in 3 columns, TWO has
  // room for just its point and one decimal, PAY fits, and BIG is wider than some of the formats
  // allow.
  db.AddField("RATE", 'N', 3, 5);
  db.AddField("TWO", 'N', 2, 1);
  db.AddField("PAY", 'N', 8, 2);
  db.AddField("BIG", 'N', 45, 20);
  db.AddRecord({"1.5", "2", "12.25", "1"});
  db.WriteTo(dir / "DEC.DBF");
}

TEST(NativeFiles, SavGivesANumberTheFormatOfTheSpssProgram) {
  testing::TempDir dir;
  WriteDecimals(dir);
  ASSERT_EQ(testing::RunTputil({"--sav", "DEC.DBF"}).status, 0);
  ASSERT_EQ(testing::RunTputil({"--sdf", "DEC.DBF", "--layout", "none", "--reader", "pspp"}).status, 0);
  // Decimals of no less than the width were once kept, and the width
  // widened to hold them: RATE was F7.5 in the .sav, F3.2 in the .sps.
  const std::map<std::string, std::string> expected{
      {"RATE", "F3.2"}, {"TWO", "F2.1"}, {"PAY", "F8.2"}, {"BIG", "F40.16"}};
  // RATE's 5 decimals are cut to one less than its width, 3 - 1 = 2. BIG is held to SPSS's limits
  // of 40 columns and 16 decimals.
  EXPECT_EQ(FormatsOf(ReadNative(dir / "DEC.sav")), expected);
  const std::string program = dir.Read("DEC.sps");
  // BIG is left out, so its format is checked in the .sav alone.
  for (const char* name : {"RATE", "TWO", "PAY"}) {
    EXPECT_NE(program.find(std::string(name) + " (" + expected.at(name) + ")"), std::string::npos) << name;
  }
}

TEST(NativeFiles, DtaShowsNumbersInTheFixedFormatOfTheStataDictionary) {
  testing::TempDir dir;
  WriteDecimals(dir);
  ASSERT_EQ(testing::RunTputil({"--dta", "DEC.DBF"}).status, 0);
  ASSERT_EQ(testing::RunTputil({"--sdf", "DEC.DBF", "--layout", "none", "--reader", "stata"}).status, 0);
  // %w.dg would limit the digits shown, not the decimals.
  const std::map<std::string, std::string> expected{
      {"RATE", "%3.2f"}, {"TWO", "%2.1f"}, {"PAY", "%8.2f"}, {"BIG", "%45.20f"}};
  // RATE is cut to 2 decimals as in the .sav, but BIG keeps its full 45.20 here.
  EXPECT_EQ(FormatsOf(ReadNative(dir / "DEC.dta")), expected);
  const std::string dictionary = dir.Read("DEC.dct");
  for (const auto& [name, format] : expected) {
    EXPECT_NE(dictionary.find("*   format " + name + " " + format + "\n"), std::string::npos) << name;
  }
}

TEST(NativeFiles, XptGivesANumberTheFormatOfTheSasProgram) {
  testing::TempDir dir;
  WriteDecimals(dir);
  ASSERT_EQ(testing::RunTputil({"--xpt", "DEC.DBF"}).status, 0);
  ASSERT_EQ(testing::RunTputil({"--sdf", "DEC.DBF", "--layout", "none", "--reader", "sas"}).status, 0);
  // The decimals were once kept whole (3.5) and the width beyond the 32
  // columns a w.d format has (45.16).
  const std::map<std::string, std::string> expected{{"RATE", "3.2"}, {"TWO", "2.1"}, {"PAY", "8.2"}, {"BIG", "32.20"}};
  // BIG loses width only: its 20 decimals still fit within 32 columns.
  EXPECT_EQ(FormatsOf(ReadNative(dir / "DEC.xpt")), expected);
  const std::string program = dir.Read("DEC_read.sas");
  for (const char* name : {"RATE", "TWO", "PAY"}) {
    // The indent and the line end are part of the search, so a longer name or format that merely
    // contains this one does not match.
    EXPECT_NE(program.find("    " + std::string(name) + " " + expected.at(name) + "\n"), std::string::npos) << name;
  }
}

// A transport file's numbers are IBM floating point, which ReadStat writes
// from a zero of either sign as eight zero bytes: there -0 is 0.
TEST(NativeFiles, MinusZeroKeepsItsSignWhereTheFormatHoldsIt) {
  testing::TempDir dir;
  testing::DbfBuilder db;
  db.AddField("AMOUNT", 'N', 6, 2);
  db.AddRecord({" -0.00"});
  db.AddRecord({"  0.00"});
  db.WriteTo(dir / "ZERO.DBF");
  // Only the first entry names std::pair; the list's element type is deduced from it and the later
  // braces convert to that type.
  for (const auto& [format, signed_zero] : {std::pair{"sav", true}, {"dta", true}, {"xpt", false}}) {
    ASSERT_EQ(testing::RunTputil({std::string("--") + format, "ZERO.DBF"}).status, 0) << format;
    const ReadBack back = ReadNative(dir / (std::string("ZERO.") + format));
    ASSERT_EQ(back.rows.size(), 2u) << format;
    // ASSERT stops the test here, since reading an empty optional below would be undefined.
    ASSERT_TRUE(back.rows[0][0].number && back.rows[1][0].number) << format;
    // -0.0 compares equal to 0, so this checks the value and only signbit can tell the two zeros
    // apart.
    EXPECT_EQ(*back.rows[0][0].number, 0) << format;
    EXPECT_EQ(std::signbit(*back.rows[0][0].number), signed_zero) << format;
    // The plain zero guards against a sign that is given to every zero instead of taken from the
    // stored text.
    EXPECT_FALSE(std::signbit(*back.rows[1][0].number)) << format;
  }
}

TEST(NativeFiles, TransportFilesWarnOfBlankLastRecordsThatReadersTakeForPadding) {
  testing::TempDir dir;
  struct Case {
    std::vector<std::vector<std::string>> records;
    bool withNumber;
    const char* warning;  // none when empty
    std::int64_t read;
  };
  // Only blank records at the end count: "a", "", " " leaves 1 record to read, while a blank one
  // before "a" is kept and both are read.
  const Case cases[] = {
      {{{"a"}, {""}},
       false,
       "the last record is blank, which readers of transport files take for padding: they read 1 records\n",
       1},
      {{{"a"}, {""}, {" "}},
       false,
       "the last 2 records are blank, which readers of transport files take for padding: they read 1 records\n",
       1},
      {{{""}, {"a"}}, false, "", 2},
      {{{"a", "1"}, {"", ""}}, true, "", 2},  // a missing number is written as "."
  };
  for (const Case& c : cases) {
    testing::DbfBuilder db;
    db.AddField("NAME", 'C', 3);
    // The second field exists only for the case whose records carry two values.
    if (c.withNumber) db.AddField("N", 'N', 3);
    for (const auto& record : c.records) db.AddRecord(record);
    db.WriteTo(dir / "BLANK.DBF");
    const auto run = testing::RunTputil({"--xpt", "BLANK.DBF"});
    ASSERT_EQ(run.status, 0) << run.errors;
    // After the line of the records written.
    EXPECT_EQ(run.errors.substr(run.errors.find('\n') + 1), c.warning) << run.errors;
    // Each case overwrites the same files, so the read has to follow this case's own export.
    EXPECT_EQ(static_cast<std::int64_t>(ReadNative(dir / "BLANK.xpt").rows.size()), c.read) << run.errors;
  }
}

}  // namespace native_files_test
}  // namespace tputil
