// The statistics packages themselves as judges: PSPP runs each generated
// .sps and R each generated .R, over the demo databases and dBase files of
// other programs, and every value they read must be the database's own,
// field by field. Skipped where the package is not installed.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

#include "cli/code_page.h"
#include "cli/reader_program.h"
#include "cli/real_selection.h"
#include "cli/variable_names.h"
#include "dbf/table_reader.h"
#include "support/command_run.h"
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

// `bytes` from `code_page` into UTF-8; nothing when they are not text of it.
std::optional<std::string> ToUtf8(const std::string& bytes, const std::string& code_page) {
  iconv_t converter = ::iconv_open("UTF-8", code_page.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out(bytes.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  char* at = out.data();
  std::size_t out_left = out.size();
  const std::size_t done = ::iconv(converter, &in, &in_left, &at, &out_left);
  ::iconv_close(converter);
  if (done == static_cast<std::size_t>(-1)) return std::nullopt;
  out.resize(out.size() - out_left);
  return out;
}

// A value as the package should have it: the text, the number, or the date
// as YYYYMMDD; nothing for a missing value.
struct Expected {
  FieldKind kind;
  std::optional<std::string> text;
  std::optional<double> number;
};

std::optional<double> NumberOf(const std::string& stored) {
  const std::string text = Trim(stored);
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (*end != '\0' || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<std::string> DateOf(const std::string& stored) {
  if (stored.size() != 8 || stored.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const int year = std::stoi(stored.substr(0, 4));
  const int month = std::stoi(stored.substr(4, 2));
  const int day = std::stoi(stored.substr(6, 2));
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (year < 1583 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1] + (month == 2 && leap)) {
    return std::nullopt;
  }
  return stored;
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
  table.codePage = judged.encoding.empty() ? CodePageOfDriver(db.state.languageDriver)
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

Expected ExpectedValue(const Table& table, std::size_t field, const std::string& stored) {
  const FieldKind kind = KindOf(table.fields[field]);
  switch (kind) {
    case FieldKind::kNumber: return {kind, {}, NumberOf(stored)};
    case FieldKind::kDate: return {kind, DateOf(stored), {}};
    default: {
      const auto text = ToUtf8(stored, table.codePage.name);
      return {kind, text ? std::optional<std::string>(TrimRight(*text)) : std::nullopt, {}};
    }
  }
}

bool SameNumber(double a, double b) { return std::fabs(a - b) <= 1e-12 * std::max(1.0, std::fabs(b)); }

// `got` is what the package gave for record `record` of field `field`;
// nothing for a missing value.
void ExpectValue(const Table& table, std::size_t record, std::size_t field, const std::optional<std::string>& got) {
  const std::string& stored = table.stored[record][field];
  const Expected expected = ExpectedValue(table, field, stored);
  const std::string where = table.name + " record " + std::to_string(record + 1) + " field " +
                            table.fields[field].name + " stored \"" + stored + "\"";
  if (expected.kind == FieldKind::kNumber) {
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

// The databases the judges read: the demo ones, the oddities and the chosen
// real files, and some read with a code page named on the command line.
std::vector<Judged> JudgedDatabases(const fs::path& folder) {
  testing::WriteDemoDatabases(folder);
  WriteOddities(folder / "ODD.DBF");
  std::vector<Judged> databases{{folder / "ODD.DBF", ""}};
  // SALES, of 300,000 records, would take the packages most of a minute.
  for (const std::string& name : testing::DemoDatabaseNames()) {
    if (name != "SALES.DBF") databases.push_back({folder / name, ""});
  }
  for (const fs::path& real : testing::RealDatabases(testing::RealSelection())) {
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

// One CSV line into its cells.
std::vector<std::string> CsvCells(std::istream& in) {
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (int c = in.get(); c != EOF; c = in.get()) {
    if (quoted) {
      if (c == '"' && in.peek() == '"') {
        cells.back() += '"';
        in.get();
      } else if (c == '"') {
        quoted = false;
      } else {
        cells.back() += static_cast<char>(c);
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      cells.emplace_back();
    } else if (c == '\n') {
      return cells;
    } else if (c != '\r') {
      cells.back() += static_cast<char>(c);
    }
  }
  return cells.size() == 1 && cells[0].empty() ? std::vector<std::string>{} : cells;
}

TEST(PackageJudges, PsppReadsEveryValueOfTheDatabase) {
  if (!testing::ProgramInstalled("pspp")) GTEST_SKIP() << "pspp is not installed";
  testing::TempDir dir;
  for (const Judged& database : JudgedDatabases(dir.path())) {
    SCOPED_TRACE(database.path.filename().string());
    const Table table = ReadTable(database);
    Export(database, "pspp");
    const std::string stem = database.path.stem().string();
    dir.Write("judge.sps", "INSERT FILE='" + stem + ".sps'.\nSAVE TRANSLATE /OUTFILE='values.csv' /TYPE=CSV /REPLACE"
                           " /FIELDNAMES /CELLS=VALUES.\n");
    std::filesystem::remove(dir / "values.csv");
    const auto run = testing::RunCommand({"pspp", "judge.sps"}, {}, {{"LC_ALL", "C.UTF-8"}});
    const bool has_fields = !table.fields.empty();
    if (!has_fields) {
      EXPECT_NE(dir.Read(stem + ".sps").find("no fields"), std::string::npos);
      continue;
    }
    ASSERT_TRUE(dir.Exists("values.csv")) << run.output << run.errors;
    EXPECT_EQ(run.output.find("error:"), std::string::npos) << run.output;

    std::ifstream csv(dir / "values.csv", std::ios::binary);
    const std::vector<std::string> header = CsvCells(csv);
    const std::vector<std::string> names = VariableNames(table.fields, ReaderPackage::kPspp);
    ASSERT_EQ(header, names);
    std::int64_t record = 0;
    for (std::vector<std::string> cells = CsvCells(csv); !cells.empty(); cells = CsvCells(csv), ++record) {
      ASSERT_LT(record, table.records);
      ASSERT_EQ(cells.size(), table.fields.size()) << "record " << record + 1;
      for (std::size_t f = 0; f < cells.size(); ++f) {
        std::optional<std::string> got = TrimRight(cells[f]);
        const FieldKind kind = KindOf(table.fields[f]);
        if (kind == FieldKind::kNumber || kind == FieldKind::kDate) {
          if (Trim(*got).empty()) got.reset();
        }
        if (kind == FieldKind::kDate && got) {
          // mm/dd/yyyy as written out, into YYYYMMDD.
          ASSERT_EQ(got->size(), 10u) << *got;
          got = got->substr(6, 4) + got->substr(0, 2) + got->substr(3, 2);
        }
        ExpectValue(table, static_cast<std::size_t>(record), f, got);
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
    const std::string frame = DataSetName(stem, ReaderPackage::kR);
    // Each value on a line of its own, "\x01" for NA; dates as YYYYMMDD.
    dir.Write("judge.R",
              "source(\"" + stem + ".R\")\n"
              "d <- " + frame + "\n"
              "cat(nrow(d), ncol(d), \"\\n\", file = \"shape.txt\")\n"
              "out <- file(\"values.txt\", \"wb\")\n"
              "for (v in d) {\n"
              "  s <- if (inherits(v, \"Date\")) format(v, \"%Y%m%d\") else if (is.numeric(v)) sprintf(\"%.17g\", v)"
              " else v\n"
              "  s[is.na(v)] <- \"\\x01\"\n"
              "  writeLines(s, out, useBytes = TRUE)\n"
              "}\n"
              "close(out)\n");
    const auto run = testing::RunCommand({"Rscript", "judge.R"}, {}, {{"LC_ALL", "C.UTF-8"}});
    ASSERT_EQ(run.status, 0) << run.errors;
    std::istringstream shape(dir.Read("shape.txt"));
    std::int64_t rows = -1;
    std::size_t columns = 0;
    shape >> rows >> columns;
    EXPECT_EQ(rows, table.records);
    ASSERT_EQ(columns, table.fields.size());

    std::istringstream values(dir.Read("values.txt"));
    for (std::size_t f = 0; f < table.fields.size(); ++f) {
      for (std::int64_t r = 0; r < table.records; ++r) {
        std::string line;
        ASSERT_TRUE(std::getline(values, line)) << "field " << f + 1 << " record " << r + 1;
        std::optional<std::string> got;
        if (line != "\x01") got = line;
        ExpectValue(table, static_cast<std::size_t>(r), f, got);
      }
    }
  }
}

}  // namespace
}  // namespace tputil
