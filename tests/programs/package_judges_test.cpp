// The statistics packages themselves as judges: PSPP runs each generated
// .sps and R each generated .R, over the demo databases and dBase files of
// other programs, and every value they read must be the database's own,
// field by field. Skipped where the package is not installed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

#include "dbf/code_page.h"
#include "dbf/code_page_choice.h"
#include "dbf/field_values.h"
#include "dbf/memo_file.h"
#include "dbf/table_reader.h"
#include "io/text_decoder.h"
#include "programs/reader_program.h"
#include "programs/variable_names.h"
#include "support/command_run.h"
#include "support/csv_cells.h"
#include "support/dbf_builder.h"
#include "support/demo_databases.h"
#include "support/temp_dir.h"

namespace tputil {
namespace {

namespace fs = std::filesystem;

std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string Trim(std::string text) {
  text = TrimRight(std::move(text));
  const auto first = text.find_first_not_of(' ');
  return first == std::string::npos ? "" : text.substr(first);
}

// The values every reader must give: the rules of the native files, text
// decoded from the code page with its trailing blanks and NULs off.
std::string TextOf(const std::string& stored, const CodePage& code_page) {
  const TextDecoder decoder(code_page.name);
  EXPECT_TRUE(decoder.valid()) << code_page.name;
  std::string text;
  decoder.Decode(TrimEnd(stored), text);
  return TrimRight(text);
}

// A value as the package should have it: the text, the number, or the date
// as YYYYMMDD; nothing for a missing value.
struct Expected {
  std::optional<ValueKind> kind;
  std::optional<std::string> text;
  std::optional<double> number;
};

std::optional<std::string> DateOfText(const std::string& stored) {
  const std::optional<CivilDate> date = DateOf(stored).value;
  // The reader programs hold dates from the Gregorian calendar's first day on.
  if (!date || date->year * 10000 + date->month * 100 + date->day < 15821015) return std::nullopt;
  char text[40];
  std::snprintf(text, sizeof text, "%04d%02d%02d", date->year, date->month, date->day);
  return text;
}

// R's TRUE or FALSE.
std::optional<std::string> TruthOf(const std::string& stored) {
  const std::optional<bool> truth = LogicalOf(stored).value;
  if (!truth) return std::nullopt;
  return *truth ? "TRUE" : "FALSE";
}

struct Table {
  std::string name;
  FieldTable fields;
  CodePage codePage;
  std::int64_t records = 0;
  // Per record, per field.
  std::vector<std::vector<std::string>> stored;
};

// A database the judges read, and the code page asked for on the command
// line; the header's when empty.
struct Judged {
  fs::path path;
  std::string encoding;
};

Table ReadTable(const Judged& judged) {
  const fs::path& path = judged.path;
  Table table;
  table.name = path.filename().string();
  BlockFile file(path.string(), 0);
  Database db;
  EXPECT_TRUE(LoadTable(file, db.state, db.fields));
  ComputeFieldLayout(db.state, db.fields);
  table.fields = db.fields;
  // The code page as the batch forms choose it, the memo text included.
  const auto memo = MemoFile::Beside(path.string(), MemoLayout::kDbtLevel3);
  table.codePage = judged.encoding.empty() ? ChooseCodePage({std::nullopt, db.state.languageDriver, "", path.string()},
                                                            file, db.state, db.fields, memo.get())
                                           : CodePageNamed(judged.encoding);
  table.records = db.state.recordCount;
  for (std::int64_t n = 1; n <= db.state.recordCount; ++n) {
    ReadRecord(file, db.state, n, db.record);
    std::vector<std::string> values;
    for (const FieldEntry& field : db.fields) values.emplace_back(db.record.Field(field));
    table.stored.push_back(values);
  }
  return table;
}

enum class Judge { kPspp, kR };

// What PSPP's reading and its CSV writer make of a text, the value aside:
// a byte that is not text of the code page is read as "?", and a CR LF
// inside a value is written as LF (the value holds both).
std::string AsPsppShowsIt(std::string text) {
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"\xEF\xBF\xBD", "?"}, {"\r\n", "\n"}}) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
      text.replace(at, from.size(), to);
    }
  }
  return text;
}

// Logical fields are R's truth values; in PSPP, 1 and 0.
Expected ExpectedValue(const Table& table, std::size_t field, const std::string& stored, Judge judge) {
  const std::optional<ValueKind> kind = ReadKindOf(table.fields[field]);
  switch (kind.value_or(ValueKind::kText)) {
    case ValueKind::kNumber: return {kind, {}, NumberOf(stored).value};
    case ValueKind::kDate: return {kind, DateOfText(stored), {}};
    case ValueKind::kLogical: {
      if (judge == Judge::kR) return {kind, TruthOf(stored), {}};
      const std::optional<bool> truth = LogicalOf(stored).value;
      return {ValueKind::kNumber, {}, truth ? std::optional<double>(*truth ? 1 : 0) : std::nullopt};
    }
    default: {
      const std::string text = TextOf(stored, table.codePage);
      return {kind, judge == Judge::kPspp ? AsPsppShowsIt(text) : text, {}};
    }
  }
}

bool SameNumber(double a, double b) { return std::fabs(a - b) <= 1e-12 * std::max(1.0, std::fabs(b)); }

// `got` is what the package gave for record `record` of field `field`;
// nothing for a missing value.
void ExpectValue(const Table& table, std::size_t record, std::size_t field, const std::optional<std::string>& got,
                 Judge judge) {
  const std::string& stored = table.stored[record][field];
  const Expected expected = ExpectedValue(table, field, stored, judge);
  const std::string where = table.name + " record " + std::to_string(record + 1) + " field " +
                            table.fields[field].name + " stored \"" + stored + "\"";
  if (expected.kind == ValueKind::kNumber) {
    if (!expected.number) {
      EXPECT_FALSE(got) << where << " got " << *got;
      return;
    }
    ASSERT_TRUE(got) << where << " is missing";
    EXPECT_TRUE(SameNumber(std::strtod(got->c_str(), nullptr), *expected.number)) << where << " got " << *got;
    return;
  }
  if (!expected.text) {
    EXPECT_FALSE(got) << where << " got " << *got;
    return;
  }
  ASSERT_TRUE(got) << where << " is missing";
  EXPECT_EQ(*got, *expected.text) << where;
}

// Values that trip readers up: numbers and dates that do not read, blanks,
// quotes, tabs, comment marks, leading blanks, a PC character, a deleted record.
void WriteOddities(const fs::path& path) {
  testing::DbfBuilder odd;
  odd.AddField("TEXT", 'C', 8);
  odd.AddField("AMOUNT", 'N', 7, 2);
  odd.AddField("DAY", 'D', 8);
  odd.AddField("OK", 'L', 1);
  odd.AddField("AND", 'C', 3);
  odd.AddRecord({"  lead", "-12.50", "19910228", "T", "x"});
  odd.AddRecord({"say \"hi\"", "abc", "19910231", "?", "#1"});
  odd.AddRecord({"tab\there", "", "", "", "'q'"});
  odd.AddRecord({"caf\x82 \\", "1234", "2000022", "F", ""}, true);
  odd.AddRecord({"", ".5", "abcdefgh", "y", "NA"});
  odd.WriteTo(path.string());
}

// Bytes that split or cut records read as lines (CR, LF, CR LF, NUL, 0x1F
// in text), numbers padded with NULs or too wide for their field, and dates
// of no day; the bad numbers and dates come 60 times, so that a package that
// counts them as warnings or errors stops on the way.
void WriteDirty(const fs::path& path) {
  using namespace std::string_literals;
  testing::DbfBuilder dirty;
  dirty.AddField("TEXT", 'C', 10);
  dirty.AddField("AMOUNT", 'N', 8, 2);
  dirty.AddField("DAY", 'D', 8);
  dirty.AddField("OK", 'L', 1);
  dirty.AddRecord({"two\rlines", "1.50", "19991231", "T"});
  dirty.AddRecord({"two\nlines", "-2", "20000229", "?"});
  dirty.AddRecord({"crlf\r\nhere", "3e2", "19000228", "n"});
  dirty.AddRecord({"nul\0cut"s, "4", "15830101", "\0"s});
  dirty.AddRecord({"first day", "5", "15821015", "T"});
  dirty.AddRecord({"day before", "6", "15821014", "F"});
  dirty.AddRecord({"unit\x1fsep", "1e", "19910231", "x"});
  // Exponents of other forms than E, and a number past a double.
  for (const char* number : {"1+5", "1.5D3", "-1.5e-2", "1e999", "+.5"}) dirty.AddRecord({"forms", number, "", ""});
  for (int i = 0; i < 60; ++i) {
    dirty.AddRecord({"pad", "12\0\0\0\0\0\0"s, "00000000", "F"});
    dirty.AddRecord({"stars", "********", "19901301", "Y"});
    dirty.AddRecord({"mid nul", "1\0"s + "2", "15000101", " "});
  }
  dirty.WriteTo(path.string());
}

// The databases the judges read: the demo ones, the oddities and every real
// file the tests hold, and some read with a code page named on the command line.
std::vector<Judged> JudgedDatabases(const fs::path& folder) {
  testing::WriteDemoDatabases(folder);
  WriteOddities(folder / "ODD.DBF");
  WriteDirty(folder / "DIRTY.DBF");
  testing::DbfBuilder empty;
  empty.AddField("NAME", 'C', 5);
  empty.AddField("DAY", 'D', 8);
  empty.WriteTo((folder / "EMPTY.DBF").string());
  std::vector<Judged> databases{{folder / "ODD.DBF", ""}, {folder / "DIRTY.DBF", ""}, {folder / "EMPTY.DBF", ""}};
  // SALES, of 300,000 records, would take the packages most of a minute.
  for (const std::string& name : testing::DemoDatabaseNames()) {
    if (name != "SALES.DBF") databases.push_back({folder / name, ""});
  }
  for (const fs::path& real : testing::AllRealDatabases()) {
    fs::copy_file(real, folder / real.filename());
    databases.push_back({folder / real.filename(), ""});
  }
  // UTF-8, where characters take more than a byte of their field.
  testing::DbfBuilder utf8;
  utf8.AddField("CITY", 'C', 12);
  utf8.AddField("POP", 'N', 8);
  utf8.AddRecord({"Z\xC3\xBCrich", "415367"});
  utf8.AddRecord({"\xE6\x9D\xB1\xE4\xBA\xAC", "13960000"});
  utf8.AddRecord({"\xC3\x85land \xC2\xBD", "30129"});
  utf8.AddRecord({"bad \xFF byte", "1"});
  utf8.WriteTo((folder / "UTF8.DBF").string());
  databases.push_back({folder / "UTF8.DBF", "UTF-8"});
  // A real file whose header names no code page its text is in.
  for (const fs::path& real : testing::RealDatabases({"r-cran-rgdal-point.dbf"})) {
    const fs::path copy = folder / "point1250.dbf";
    fs::copy_file(real, copy);
    databases.push_back({copy, "cp1250"});
  }
  return databases;
}

void Export(const Judged& database, const char* reader) {
  std::vector<std::string> arguments = {"--sdf", database.path.filename().string(), "--layout", "none", "--reader",
                                        reader};
  if (!database.encoding.empty()) arguments.insert(arguments.end(), {"--encoding", database.encoding});
  const auto run = testing::RunTputil(arguments);
  ASSERT_EQ(run.status, 0) << run.errors;
}

TEST(PackageJudges, PsppReadsEveryValueOfTheDatabase) {
  if (!testing::ProgramInstalled("pspp")) GTEST_SKIP() << "pspp is not installed";
  testing::TempDir dir;
  for (const Judged& database : JudgedDatabases(dir.path())) {
    SCOPED_TRACE(database.path.filename().string());
    const Table table = ReadTable(database);
    Export(database, "pspp");
    const std::string stem = database.path.stem().string();
    dir.Write("judge.sps", "INSERT FILE='" + stem +
                               ".sps'.\nSAVE TRANSLATE /OUTFILE='values.csv' /TYPE=CSV /REPLACE"
                               " /FIELDNAMES /CELLS=VALUES.\n");
    std::filesystem::remove(dir / "values.csv");
    const auto run = testing::RunCommand({"pspp", "judge.sps"}, {}, {{"LC_ALL", "C.UTF-8"}});
    const bool has_fields = !table.fields.empty();
    if (!has_fields) {
      EXPECT_NE(dir.Read(stem + ".sps").find("no fields"), std::string::npos);
      continue;
    }
    ASSERT_TRUE(dir.Exists("values.csv")) << run.output << run.errors;
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_EQ(run.output.find("error:"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("warning:"), std::string::npos) << run.output;

    std::ifstream csv(dir / "values.csv", std::ios::binary);
    const std::vector<std::string> header = testing::CsvCells(csv);
    const std::vector<std::string> names = VariableNames(FieldNames(table.fields), Naming::kSpss);
    ASSERT_EQ(header, names);
    std::int64_t record = 0;
    for (std::vector<std::string> cells = testing::CsvCells(csv); !cells.empty();
         cells = testing::CsvCells(csv), ++record) {
      ASSERT_LT(record, table.records);
      ASSERT_EQ(cells.size(), table.fields.size()) << "record " << record + 1;
      for (std::size_t f = 0; f < cells.size(); ++f) {
        std::optional<std::string> got = TrimRight(cells[f]);
        const std::optional<ValueKind> kind = ReadKindOf(table.fields[f]);
        if (kind == ValueKind::kNumber || kind == ValueKind::kDate || kind == ValueKind::kLogical) {
          if (Trim(*got).empty()) got.reset();
        }
        if (kind == ValueKind::kDate && got) {
          // mm/dd/yyyy as written out, into YYYYMMDD.
          ASSERT_EQ(got->size(), 10u) << *got;
          got = got->substr(6, 4) + got->substr(0, 2) + got->substr(3, 2);
        }
        ExpectValue(table, static_cast<std::size_t>(record), f, got, Judge::kPspp);
      }
    }
    EXPECT_EQ(record, table.records);
  }
}

TEST(PackageJudges, RReadsEveryValueOfTheDatabase) {
  if (!testing::ProgramInstalled("Rscript")) GTEST_SKIP() << "R is not installed";
  testing::TempDir dir;
  for (const Judged& database : JudgedDatabases(dir.path())) {
    SCOPED_TRACE(database.path.filename().string());
    const Table table = ReadTable(database);
    Export(database, "r");
    const std::string stem = database.path.stem().string();
    const std::string frame = DataSetName(stem, Naming::kR);
    // Each value as its length in bytes, ":" and its bytes, -1 for NA;
    // dates as YYYYMMDD.
    dir.Write(
        "judge.R",
        "source(\"" + stem +
            ".R\")\n"
            "d <- " +
            frame +
            "\n"
            "cat(nrow(d), ncol(d), \"\\n\", file = \"shape.txt\")\n"
            "out <- file(\"values.txt\", \"wb\")\n"
            "for (v in d) {\n"
            "  s <- if (inherits(v, \"Date\")) format(v, \"%Y%m%d\") else if (is.numeric(v)) sprintf(\"%.17g\", v)"
            " else as.character(v)\n"
            "  n <- nchar(s, type = \"bytes\")\n"
            "  n[is.na(v)] <- -1L\n"
            "  s[is.na(v)] <- \"\"\n"
            "  writeLines(paste0(n, \":\", s), out, sep = \"\", useBytes = TRUE)\n"
            "}\n"
            "close(out)\n");
    const auto run = testing::RunCommand({"Rscript", "judge.R"}, {}, {{"LC_ALL", "C.UTF-8"}});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors.find("Warning"), std::string::npos) << run.errors;
    std::istringstream shape(dir.Read("shape.txt"));
    std::int64_t rows = -1;
    std::size_t columns = 0;
    shape >> rows >> columns;
    EXPECT_EQ(rows, table.records);
    ASSERT_EQ(columns, table.fields.size());

    std::istringstream values(dir.Read("values.txt"));
    for (std::size_t f = 0; f < table.fields.size(); ++f) {
      for (std::int64_t r = 0; r < table.records; ++r) {
        long length = 0;
        char colon = 0;
        ASSERT_TRUE(values >> length >> std::noskipws >> colon >> std::skipws)
            << "field " << f + 1 << " record " << r + 1;
        ASSERT_EQ(colon, ':');
        std::optional<std::string> got;
        if (length >= 0) {
          got = std::string(static_cast<std::size_t>(length), '\0');
          values.read(got->data(), length);
        }
        ExpectValue(table, static_cast<std::size_t>(r), f, got, Judge::kR);
      }
    }
  }
}

}  // namespace
}  // namespace tputil
