// Three Parquet readers of their own as judges of the Parquet files: DuckDB,
// the Rust implementation compiled to WebAssembly and hyparquet, under
// Node. Every value each reads must be the database's own, with the column
// types the writer chose, the statistics and the metadata, over fixtures of
// dirty values, memos, deleted records, wide numbers and other code pages,
// and the dBase files of other programs. A reader that is not installed
// (tools/install-deps installs them) is skipped.
#include <gtest/gtest.h>
#include <iconv.h>
#include <strings.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "cli/batch_run.h"
#include "dbf/code_page.h"
#include "dbf/memo_file.h"
#include "dbf/record_walk.h"
#include "dbf/table_reader.h"
#include "io/text_decoder.h"
#include "native/judged_databases.h"
#include "native/parquet_stretches.h"
#include "native/parquet_writer.h"
#include "native/record_cells.h"
#include "support/batch_code_page.h"
#include "support/command_run.h"
#include "support/dbf_builder.h"
#include "support/demo_databases.h"
#include "support/real_selection.h"
#include "support/temp_dir.h"

namespace tputil {
namespace parquet_judges_test {

namespace fs = std::filesystem;
using namespace judged;

// Taken from the source folder set at build time, so that read.mjs and its node_modules are found
// from any working directory.
const fs::path kJudges = fs::path(TPUTIL_SOURCE_DIR) / "tests" / "parquet_judges";

// One Parquet file to write and judge. Sources() fills these by position, so a new field belongs
// at the end, with a default.
struct Source {
  fs::path path;
  std::string encoding;  // the header's code page when empty
  bool keepDeleted = false;
  ParquetCompression compression = ParquetCompression::kZstd;
  std::string out;  // the Parquet file's name
  // Left at the writer's own default, together with stretchRecords at 0, it sends WriteParquet
  // through the command line; another value drives the writer directly.
  std::size_t rowGroupBytes = ParquetOptions{}.rowGroupBytes;
  std::int64_t stretchRecords = 0;  // when not 0, the stretches of records that threads write
  bool severalGroups = false;       // the row groups the file should have
};

// Gives the code page both to the directly driven writer and to the expected metadata. On the
// command line the program finds its own, which Compare then holds against this one.
std::string CodePageOf(const Source& source, const Database& db) {
  static_cast<void>(db);
  return testing::BatchCodePageName(source.path, source.encoding);
}

// The database written by tputil --parquet, and what it said on standard
// error; with row groups smaller than the command line's or stretches of
// its own, by the writer as the batch run drives it.
std::string WriteParquet(const Source& source) {
  // Only the default row group size without stretches can be had from the command line. So
  // many.parquet runs tputil, while groups.parquet (1 << 20 bytes) and threads.parquet (7,000
  // records a stretch) take the direct way below.
  if (source.rowGroupBytes == ParquetOptions{}.rowGroupBytes && source.stretchRecords == 0) {
    const char* compression = source.compression == ParquetCompression::kZstd     ? "zstd"
                              : source.compression == ParquetCompression::kSnappy ? "snappy"
                                                                                  : "none";
    // The output name is relative, so tputil, the judge and ReadOutput must all work in the same
    // directory.
    std::vector<std::string> arguments{"--parquet", source.path.string(), "--output",
                                       source.out,  "--compression",      compression};
    if (!source.encoding.empty()) arguments.insert(arguments.end(), {"--encoding", source.encoding});
    if (source.keepDeleted) arguments.push_back("--deleted");
    const auto run = testing::RunTputil(arguments);
    // The error text becomes the exception's message, in which Judge looks for the one refusal it
    // accepts.
    if (run.status != 0) throw std::runtime_error(run.errors);
    return run.errors;
  }
  OpenedDatabase opened = OpenForBatch(source.path.string());
  const std::string codePage = CodePageOf(source, opened.database);
  TextDecoder decoder(codePage);
  std::vector<std::string> names;
  // Decode fills the string that emplace_back has just added, which keeps names in step with the
  // fields.
  for (const FieldEntry& field : opened.database.fields) decoder.Decode(field.name, names.emplace_back());
  const std::vector<Column> columns =
      NativeColumns(opened.database.fields, names, NativeFormat::kCsv, source.keepDeleted);
  // Looks for a column that has a field rather than for an empty list, since a column can stand
  // without one.
  if (std::none_of(columns.begin(), columns.end(), [](const Column& c) { return c.field; })) {
    throw std::runtime_error("no fields");
  }
  std::unique_ptr<MemoFile> memo = MemoFile::Beside(source.path.string());
  CellRules rules;
  rules.numberValues = false;
  RecordCells cells(columns, decoder, memo.get(), rules);
  TextOutputFile out(source.out, 0, NameLookup::kExact);
  out.WriteBehind();
  ParquetWriter writer(out, columns,
                       {source.compression, source.path.filename().string(), codePage, source.rowGroupBytes});
  if (source.stretchRecords > 0) {
    const StretchPlan plan{source.stretchRecords, 4};
    std::vector<RowWorker> workers =
        MakeRowWorkers(plan, columns, decoder, memo.get(), opened.opening.facts.memo, rules);
    // The workers make the rows here, in place of the single RecordCells of the other branch. The
    // callback's number is of no use to the test and is dropped.
    WriteParquetInStretches(*opened.file, opened.database.state, plan, workers, writer, source.keepDeleted,
                            [](std::int64_t) {});
  } else {
    ForEachRecord(*opened.file, opened.database.state, [&](std::string_view record) {
      // The first byte of a record is its deletion mark, and a blank means a live one. ExpectedOf
      // has to leave out the same records, or every row after a deleted one would be compared with
      // its neighbour.
      if (record[0] == ' ' || source.keepDeleted) writer.WriteRow(cells.Cells(record));
    });
  }
  // Finish comes before Close because a Parquet file ends with its footer, which the writer can
  // add only once all rows are in and while the file is still open.
  writer.Finish();
  out.Close();
  // There is no program run to quote from here. Judge reads the summary of odd.parquet alone, and
  // that file goes through the command line.
  return "";
}

// A column as the judges should report it: its type and every value as text.
struct ExpectedColumn {
  std::string name;
  std::string type;
  char kind = 'C';  // the field type, or 'X' for the DELETED flag
  int scale = 0;
  // One entry for each row written, in record order; an empty optional is a null.
  std::vector<std::optional<std::string>> values;
};

// States the type rules a second time, apart from the writer, so that a change of the writer's
// choice fails the tests until it is made here as well.
std::string TypeOf(const FieldEntry& field) {
  switch (field.type) {
    case 'N': {
      // The decimal point takes one place of the width: width 10 with 2 decimals leaves 9 digits,
      // DECIMAL(9,2). The maximum keeps the precision from falling below the scale: width 2 with 2
      // decimals gives DECIMAL(2,2), not (1,2).
      const int precision = field.decimals > 0 ? std::max(field.width - 1, field.decimals) : field.width;
      // 38 digits are the most that a 128-bit decimal holds in full.
      if (precision > 38) return "DOUBLE";
      // Nine digits fit 32 bits whatever they are (999,999,999 is below 2,147,483,647), ten may
      // not; 18 digits fit 64 bits in the same way. A whole number of width 10 is therefore INT64,
      // and one of width 20 is DECIMAL(20,0).
      if (field.decimals == 0 && precision <= 9) return "INT32";
      if (field.decimals == 0 && precision <= 18) return "INT64";
      return "DECIMAL(" + std::to_string(precision) + "," + std::to_string(field.decimals) + ")";
    }
    case 'F': return "DOUBLE";
    // A date or logical field of an unusual width is expected as plain text, which ValueOf then
    // handles in its STRING branch.
    case 'D': return field.width == 8 ? "DATE" : "STRING";
    case 'L': return field.width == 1 ? "BOOLEAN" : "STRING";
    default: return "STRING";
  }
}

// Works out from the stored bytes what a reader should give, with an empty optional for null. The
// column's type decides the branch, not the field's, so TypeOf must have run first.
std::optional<std::string> ValueOf(const ExpectedColumn& column, const FieldEntry& field, const std::string& stored,
                                   const fs::path& database, const std::string& code_page) {
  const std::string trimmed = Trim(stored);
  if (column.type == "STRING") {
    // The memo reference goes on untrimmed, as stored.
    if (field.type == 'M') return MemoText(database, stored, code_page);
    // Only the end is trimmed: leading blanks must survive in the file, and a blank text field is
    // expected as an empty string, not as null.
    std::string text = TrimEnd(ToUtf8(TrimEnd(stored), code_page));
    return text;
  }
  if (column.type == "DATE") return DateText(stored);
  if (column.type == "BOOLEAN") {
    if (trimmed.empty()) return std::nullopt;
    // T and Y in either case are true, F and N false. A blank or any other mark, such as a
    // question mark, is null.
    if (std::strchr("TtYy", trimmed[0])) return "true";
    if (std::strchr("FfNn", trimmed[0])) return "false";
    return std::nullopt;
  }
  // strtod alone would also take "inf", "nan" and hexadecimal such as "0x1F", so text with other
  // characters is made null before it gets there.
  if (trimmed.empty() || trimmed.find_first_not_of("0123456789+-.eE") != std::string::npos) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(trimmed.c_str(), &end);
  // The characters alone do not make a number: in "1-2" strtod stops at the minus sign, and
  // "1e999" overflows to infinity. Both are null.
  if (*end != '\0' || !std::isfinite(value)) return std::nullopt;
  // The text is kept as stored, since SameValue compares doubles by value.
  if (column.type == "DOUBLE") return trimmed;
  // Skips the eight characters of "DECIMAL("; stoi then stops at the comma, so "DECIMAL(9,2)"
  // gives 9. An integer column has no decimals, and its precision is the field's width.
  const int precision = column.type.starts_with("INT") ? field.width : std::stoi(column.type.substr(8));
  return DecimalText(trimmed, field.decimals, precision);
}

struct Expected {
  std::string file;
  std::string database;
  bool severalGroups = false;
  std::string codePage;
  std::vector<std::string> fieldNames;
  std::vector<ExpectedColumn> columns;
};

// Reads the database again record by record, without RecordCells or the Parquet writer, so that a
// mistake in those cannot repeat itself in the expected values.
Expected ExpectedOf(const Source& source) {
  BlockFile file(source.path.string(), 0);
  Database db;
  EXPECT_TRUE(LoadTable(file, db.state, db.fields));
  ComputeFieldLayout(db.state, db.fields);
  Expected expected{source.out, source.path.filename().string(), source.severalGroups, CodePageOf(source, db), {}, {}};
  // The flag comes before the fields and stays out of fieldNames, so columns may be one longer
  // than fieldNames.
  if (source.keepDeleted) expected.columns.push_back({"DELETED", "BOOLEAN", 'X', 0, {}});
  // Points into db.fields, which must not grow or move while the records are read.
  std::vector<const FieldEntry*> fields;
  for (const FieldEntry& field : db.fields) {
    // A field without width holds no value, and no column is expected for it.
    if (field.width <= 0) continue;
    fields.push_back(&field);
    expected.fieldNames.push_back(ToUtf8(TrimEnd(field.name), expected.codePage));
    expected.columns.push_back({expected.fieldNames.back(), TypeOf(field), field.type, field.decimals, {}});
  }
  // Records are numbered from 1, so the last one is recordCount itself.
  for (std::int64_t n = 1; n <= db.state.recordCount; ++n) {
    ReadRecord(file, db.state, n, db.record);
    const bool deleted = db.record.text[0] != ' ';
    if (deleted && !source.keepDeleted) continue;
    // Counts along the columns in the order they were added above: first the flag, if there is
    // one, then the fields.
    std::size_t c = 0;
    if (source.keepDeleted) expected.columns[c++].values.push_back(deleted ? "true" : "false");
    for (const FieldEntry* field : fields) {
      ExpectedColumn& column = expected.columns[c++];
      column.values.push_back(
          ValueOf(column, *field, std::string(db.record.Field(*field)), source.path, expected.codePage));
    }
  }
  return expected;
}

// Undoes the escapes that keep each value on one line and free of tabs in the judge's output. A
// backslash followed by n, r or t gives the control character, before any other character it gives
// that character, and a lone one at the end stays.
std::string Unescaped(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
  }
  return out;
}

struct Stat {
  std::optional<std::string> nulls, min, max;
};

// What a judge read from one file.
struct Read {
  std::vector<std::pair<std::string, std::string>> columns;  // name, type
  // By column, then by row.
  std::vector<std::vector<std::optional<std::string>>> values;
  // Of the first row group, one for each column; empty where the reader gives none.
  std::vector<Stat> stats;
  std::map<std::string, std::string> metadata;
  int groups = 0;             // 0 where the judge does not say
  std::size_t firstRows = 0;  // of the first row group, whose statistics are given
};

// A line holding just the byte 1 stands for null, which keeps null apart from the empty string, an
// empty line. The test comes before unescaping, so the marker is only known in its bare form.
std::optional<std::string> CellOf(const std::string& line) {
  if (line == "\x01") return std::nullopt;
  return Unescaped(line);
}

// Takes the judge's text in order: columns as name and type, values column by column with one to a
// line, statistics, metadata, then the row groups. Each part opens with a word, which is not
// checked, and a count. A file that cannot be opened leaves everything empty, and Compare then
// fails on the number of columns.
Read ReadOutput(const std::string& path) {
  std::ifstream in(path);
  Read read;
  std::string word, line;
  std::size_t count = 0;
  in >> word >> count;
  // Takes the rest of the count's line, which >> leaves behind. Without it the first getline would
  // return an empty line and every later one would be off by one.
  std::getline(in, line);
  for (std::size_t c = 0; c < count && std::getline(in, line); ++c) {
    const auto tab = line.find('\t');
    read.columns.emplace_back(Unescaped(line.substr(0, tab)), line.substr(tab + 1));
  }
  std::size_t rows = 0;
  in >> word >> rows;
  std::getline(in, line);
  // Must come before count is read again for the statistics.
  read.values.resize(count);
  for (std::size_t c = 0; c < count; ++c) {
    for (std::size_t r = 0; r < rows && std::getline(in, line); ++r) read.values[c].push_back(CellOf(line));
  }
  in >> word >> count;
  std::getline(in, line);
  for (std::size_t c = 0; c < count && std::getline(in, line); ++c) {
    std::istringstream parts(line);
    std::string a, b, d;
    std::getline(parts, a, '\t');
    std::getline(parts, b, '\t');
    std::getline(parts, d, '\t');
    read.stats.push_back({CellOf(a), CellOf(b), CellOf(d)});
  }
  in >> word >> count;
  std::getline(in, line);
  for (std::size_t k = 0; k < count && std::getline(in, line); ++k) {
    const auto tab = line.find('\t');
    read.metadata[Unescaped(line.substr(0, tab))] = Unescaped(line.substr(tab + 1));
  }
  in >> word >> read.groups >> read.firstRows;
  return read;
}

// Doubles are compared by value, so "1.50" equals "1.5". All other types must agree to the
// character, decimals with their trailing zeros too.
bool SameValue(const ExpectedColumn& column, const std::string& want, const std::string& got) {
  if (column.type == "DOUBLE") return std::strtod(want.c_str(), nullptr) == std::strtod(got.c_str(), nullptr);
  return want == got;
}

// Whether decimal text `a` is below `b`, by value.
bool Below(const ExpectedColumn& column, const std::string& a, const std::string& b) {
  // Comparing strings orders them by unsigned bytes, which is Parquet's order for UTF-8 text, and
  // "false" comes before "true". Numbers have to be parsed, for as text "10" would come before
  // "9".
  if (column.type == "STRING" || column.type == "DATE" || column.type == "BOOLEAN") return a < b;
  return std::strtold(a.c_str(), nullptr) < std::strtold(b.c_str(), nullptr);
}

// The statistics of the first row group, of its `rows` rows.
void CompareStats(const ExpectedColumn& column, const Stat& stat, bool exactNumbers, std::size_t rows) {
  std::int64_t nulls = 0;
  std::optional<std::string> least, most;
  for (std::size_t r = 0; r < rows; ++r) {
    const auto& value = column.values[r];
    if (!value) {
      ++nulls;
      continue;
    }
    if (!least || Below(column, *value, *least)) least = value;
    if (!most || Below(column, *most, *value)) most = value;
  }
  EXPECT_EQ(stat.nulls, std::to_string(nulls)) << column.name;
  // A group of nulls alone has no least or greatest value to expect.
  if (!least) return;
  ASSERT_TRUE(stat.min && stat.max) << column.name;
  // Past this length the file's bound need not be the whole value, so neither bound is compared.
  if (column.type == "STRING" && least->size() > ValueRange::kLongestBound) return;
  if (column.type == "BOOLEAN" || column.type == "DATE" || column.type == "STRING" || exactNumbers) {
    const auto canonical = [&](const std::string& text) {
      // Brings both sides to six decimals, so that "1.5" and "1.50" both become "1.500000".
      return column.type.starts_with("DECIMAL") || column.type == "DOUBLE"
                 ? std::to_string(std::strtold(text.c_str(), nullptr))
                 : text;
    };
    EXPECT_EQ(canonical(*stat.min), canonical(*least)) << column.name;
    if (most->size() <= ValueRange::kLongestBound) {
      EXPECT_EQ(canonical(*stat.max), canonical(*most)) << column.name;
    }
  } else {
    const long double min = std::strtold(stat.min->c_str(), nullptr);
    const long double want = std::strtold(least->c_str(), nullptr);
    // Allows for a reader that gives numbers as doubles: one part in 10^12 of the value, or 1e-12
    // outright below 1. For 2000 that is 2e-9.
    EXPECT_LE(std::fabs(min - want), 1e-12L * std::max(1.0L, std::fabs(want))) << column.name;
  }
}

// A failed ASSERT leaves only this function, so the caller still goes on to the next file. Those
// on the sizes come before the indexing they protect.
void Compare(const Expected& expected, const Read& read, bool stats, bool exactStats) {
  SCOPED_TRACE(expected.file);
  ASSERT_EQ(read.columns.size(), expected.columns.size());
  for (std::size_t c = 0; c < expected.columns.size(); ++c) {
    const ExpectedColumn& column = expected.columns[c];
    EXPECT_EQ(read.columns[c].second, column.type) << column.name;
    ASSERT_EQ(read.values[c].size(), column.values.size()) << column.name;
    for (std::size_t r = 0; r < column.values.size(); ++r) {
      const auto& want = column.values[r];
      const auto& got = read.values[c][r];
      // Counts the rows written, which are not the record numbers once deleted records have been
      // left out.
      const std::string where = column.name + " row " + std::to_string(r + 1);
      if (!want) {
        // The message is built only when the check fails, and then got does hold a value.
        EXPECT_FALSE(got) << where << " got " << *got;
      } else {
        ASSERT_TRUE(got) << where << " want " << *want;
        EXPECT_TRUE(SameValue(column, *want, *got)) << where << " got " << *got << " want " << *want;
      }
    }
    if (stats) {
      ASSERT_EQ(read.stats.size(), expected.columns.size());
      ASSERT_LE(read.firstRows, column.values.size());
      // With several groups the statistics cover only the first, so only its rows count. With one
      // group, or a reader that does not say, they are held against the whole column.
      CompareStats(column, read.stats[c], exactStats, read.groups > 1 ? read.firstRows : column.values.size());
    }
  }
  if (read.groups != 0) {
    EXPECT_EQ(read.groups > 1, expected.severalGroups) << read.groups;
  }
  // at() throws when the key is missing, which fails the test.
  EXPECT_EQ(read.metadata.at("tputil.code_page"), expected.codePage);
  EXPECT_EQ(read.metadata.at("tputil.database"), expected.database);
  std::string names = "[";
  // Builds the JSON array the metadata should hold, such as ["CODE","N"]. A size above 1 means
  // that a name already follows the bracket and a comma is due.
  for (const std::string& name : expected.fieldNames) names += (names.size() > 1 ? ",\"" : "\"") + name + "\"";
  EXPECT_EQ(read.metadata.at("tputil.field_names"), names + "]");
}

// Enough rows for several pages, a dictionary that grows too large, and
// values repeated for the dictionary and the run lengths.
void WriteMany(const fs::path& path) {
  testing::DbfBuilder many;
  many.AddField("CODE", 'C', 4);
  many.AddField("UNIQUE", 'C', 24);
  many.AddField("N", 'N', 10);
  many.AddField("WHEN", 'D', 8);
  for (int i = 0; i < 200000; ++i) {
    // CODE has seven values, while UNIQUE differs in every row; its largest product, 199,999 *
    // 7919 = 1,583,792,081, still fits an int. N is blank in every fifth row and otherwise runs
    // from -99,999 to 99,999, and WHEN is blank in every third.
    many.AddRecord({std::string(1, static_cast<char>('A' + i % 7)), "row " + std::to_string(i * 7919),
                    i % 5 == 0 ? "" : std::to_string(i - 100000), i % 3 ? "20240229" : ""});
  }
  many.WriteTo(path.string());
}

// Writes the databases into the folder and lists the Parquet files to make of them. One database
// may appear several times, so each entry needs an output name of its own.
std::vector<Source> Sources(const fs::path& folder) {
  WriteOddities(folder / "ODD.DBF");
  WriteMemos(folder);
  WriteMany(folder / "MANY.DBF");
  const std::size_t bound = ParquetOptions{}.rowGroupBytes;
  // MANY.DBF is large enough for more than one row group from the command
  // line; written in stretches of 7,000 records on threads, a stretch holds
  // one group or, past 256 KB, more.
  std::vector<Source> sources{
      {folder / "ODD.DBF", "", false, ParquetCompression::kZstd, "odd.parquet"},
      {folder / "ODD.DBF", "", true, ParquetCompression::kSnappy, "odd-all.parquet"},
      {folder / "MEMOS.DBF", "", false, ParquetCompression::kNone, "memos.parquet"},
      {folder / "MANY.DBF", "", false, ParquetCompression::kZstd, "many.parquet", bound, 0, true},
      {folder / "MANY.DBF", "", true, ParquetCompression::kZstd, "groups.parquet", 1 << 20, 0, true},
      {folder / "MANY.DBF", "", true, ParquetCompression::kSnappy, "threads.parquet", 256 << 10, 7000, true}};
  testing::DbfBuilder utf8;
  utf8.AddField("CITY", 'C', 12);
  // Given as bytes, so the source file's encoding does not matter: one character of two bytes
  // here, two of three bytes in the next record, both within the field's 12.
  utf8.AddRecord({"Z\xC3\xBCrich"});
  utf8.AddRecord({"\xE6\x9D\xB1\xE4\xBA\xAC"});
  utf8.WriteTo((folder / "UTF8.DBF").string());
  sources.push_back({folder / "UTF8.DBF", "UTF-8", false, ParquetCompression::kZstd, "utf8.parquet"});
  const char* real = std::getenv("TPUTIL_REAL_DBF_DIR");
  if (real && fs::is_directory(real)) {
    for (const fs::path& path : testing::AllRealDatabases()) {
      // copy_file throws if the name is already there, so the real databases need names that
      // differ from each other and from the fixtures above.
      fs::copy_file(path, folder / path.filename());
      sources.push_back(
          {folder / path.filename(), "", false, ParquetCompression::kZstd, path.stem().string() + ".parquet"});
    }
  }
  return sources;
}

bool JudgesInstalled() {
  return testing::ProgramInstalled("node") && fs::exists(kJudges / "node_modules" / "hyparquet");
}

// Writes every source, has a single Node run read all the files with one reader, then compares
// each result with what the database holds.
void Judge(const char* reader, bool stats, bool exactStats) {
  if (!JudgesInstalled()) GTEST_SKIP() << "node or the Parquet readers are not installed (tools/install-deps)";
  testing::TempDir dir;
  std::vector<Expected> all;
  std::vector<std::string> command = {"node", (kJudges / "read.mjs").string(), reader};
  for (const Source& source : Sources(dir.path())) {
    try {
      const std::string summary = WriteParquet(source);
      if (source.out == "odd.parquet") {
        // More places than the field's decimals are rounded; more digits than it holds, missing.
        EXPECT_NE(summary.find("\nAMOUNT: 1 rounded to the field's 2 decimals\n"), std::string::npos) << summary;
        EXPECT_NE(summary.find("\nBIG: 1 with more digits than the field holds, made missing\n"), std::string::npos)
            << summary;
      }
    } catch (const std::exception& refused) {
      // A table of no fields is refused before anything is written.
      EXPECT_NE(std::string(refused.what()).find("has no fields"), std::string::npos) << refused.what();
      continue;
    }
    all.push_back(ExpectedOf(source));
    command.push_back(source.out);
  }
  const auto run = testing::RunCommand(command);
  ASSERT_EQ(run.status, 0) << run.errors;
  // The judge leaves its result beside the Parquet file, as in odd.parquet.duckdb.txt.
  for (const Expected& expected : all)
    Compare(expected, ReadOutput(expected.file + "." + reader + ".txt"), stats, exactStats);
}

// Milliseconds from 1970-01-01 00:00 of a wall-clock time, by the standard library's calendar.
std::optional<std::string> Milliseconds(int year, int month, int day, std::int64_t millisecond) {
  using namespace std::chrono;
  // The library's calendar is Gregorian for all years, so 1066 is counted by the same rules as
  // 2003. Before 1970 the days are negative and the time is still added: the last millisecond of
  // 1969-12-31 is -86,400,000 + 86,399,999 = -1.
  const sys_days date{std::chrono::year(year) / month / day};
  return std::to_string(duration_cast<milliseconds>(date.time_since_epoch()).count() + millisecond);
}

// Date-times of Visual FoxPro and dBase 7, alone and combined, as local
// timestamps of milliseconds in every reader: each value to the
// millisecond, on either side of midnight, of 1970 and of 1583, on a leap
// day, and the nulls, with the statistics where the reader gives them.
TEST(ParquetJudges, EveryReaderReadsDateTimesAsLocalTimestampsOfMilliseconds) {
  if (!JudgesInstalled()) GTEST_SKIP() << "node or the Parquet readers are not installed (tools/install-deps)";
  testing::TempDir dir;
  WriteVisualFoxPro(dir.path());
  WriteLevel7(dir.path() / "LEVEL7.DBF");
  using Seen = std::vector<std::optional<std::string>>;
  // Milliseconds of the day: 58391000 is 16:13:11, 86399999 the last one before midnight, and
  // 45296789 below is 12:34:56.789.
  const Seen fox{Milliseconds(2003, 4, 4, 58391000), Milliseconds(1999, 12, 31, 86399999), std::nullopt,
                 Milliseconds(1582, 12, 31, 0)};
  const Seen seven{
      Milliseconds(2003, 4, 4, 58391000),  Milliseconds(1999, 12, 31, 86399999), std::nullopt,
      Milliseconds(1582, 12, 31, 0),       Milliseconds(2000, 2, 29, 1),         Milliseconds(1969, 12, 31, 86399999),
      Milliseconds(1066, 10, 14, 45296789)};
  // The combined file should hold the records in the order of the arguments, FoxPro's four and
  // then the seven of LEVEL7.DBF.
  Seen both = fox;
  both.insert(both.end(), seven.begin(), seven.end());
  struct Case {
    std::vector<std::string> arguments;
    std::string out;
    Seen seen;
    // The bounds the statistics should give, written out by hand: the nulls take no part, and the
    // combined file has the earlier least value of its two databases.
    std::string least, most;
  };
  const Case cases[] = {
      {{"FOXPRO.DBF"}, "foxpro.parquet", fox, *Milliseconds(1582, 12, 31, 0), *Milliseconds(2003, 4, 4, 58391000)},
      {{"LEVEL7.DBF"},
       "level7.parquet",
       seven,
       *Milliseconds(1066, 10, 14, 45296789),
       *Milliseconds(2003, 4, 4, 58391000)},
      {{"FOXPRO.DBF", "LEVEL7.DBF", "--combine"},
       "both.parquet",
       both,
       *Milliseconds(1066, 10, 14, 45296789),
       *Milliseconds(2003, 4, 4, 58391000)},
  };
  for (const Case& test : cases) {
    std::vector<std::string> arguments{"--parquet"};
    // The names are relative to the temporary folder, where the databases were written and where
    // the outputs are looked for below.
    arguments.insert(arguments.end(), test.arguments.begin(), test.arguments.end());
    arguments.insert(arguments.end(), {"--output", test.out});
    const auto run = testing::RunTputil(arguments);
    ASSERT_EQ(run.status, 0) << run.errors;
  }
  for (const char* reader : {"duckdb", "hyparquet", "parquet-wasm"}) {
    std::vector<std::string> command = {"node", (kJudges / "read.mjs").string(), reader};
    for (const Case& test : cases) command.push_back((dir.path() / test.out).string());
    const auto run = testing::RunCommand(command);
    ASSERT_EQ(run.status, 0) << run.errors;
    for (const Case& test : cases) {
      SCOPED_TRACE(std::string(reader) + " " + test.out);
      const Read read = ReadOutput((dir.path() / (test.out + "." + reader + ".txt")).string());
      // The databases have other columns as well, so the date-times are found by name; the check
      // below stops a missing column before it is used as an index.
      std::size_t c = 0;
      while (c < read.columns.size() && read.columns[c].first != "SEEN") ++c;
      ASSERT_LT(c, read.columns.size());
      EXPECT_EQ(read.columns[c].second, "TIMESTAMP(MILLIS,LOCAL)");
      EXPECT_EQ(read.values[c], test.seen);
      // A reader without statistics is judged on type and values alone.
      if (read.stats.empty()) continue;
      // One null in each database, so "1" for the single files and "2" for the combined one.
      EXPECT_EQ(read.stats[c].nulls, std::to_string(std::count(test.seen.begin(), test.seen.end(), std::nullopt)));
      EXPECT_EQ(read.stats[c].min, test.least);
      EXPECT_EQ(read.stats[c].max, test.most);
    }
  }
}

TEST(ParquetJudges, DuckDbReadsEveryValueTypeAndStatistic) { Judge("duckdb", true, true); }
// This reader's numeric bounds are compared within a tolerance, where DuckDB's must agree exactly;
// for parquet-wasm no statistics are compared.
TEST(ParquetJudges, HyparquetReadsEveryValueTypeAndStatistic) { Judge("hyparquet", true, false); }
TEST(ParquetJudges, ParquetWasmReadsEveryValueAndType) { Judge("parquet-wasm", false, false); }

}  // namespace parquet_judges_test
}  // namespace tputil
