// SQLite files judged by the sqlite3 command and by Python's sqlite3
// module: every value of the fixtures and of the dBase files of other
// programs, with its storage class, under the field's own name; a table
// that is there already refused unless replaced; names that would be SQL
// kept as names; a run that fails leaves the file as it was.
#include "native/sqlite_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>

#include "cli/batch_run.h"
#include "dbf/code_page.h"
#include "dbf/memo_file.h"
#include "dbf/record_walk.h"
#include "dbf/table_reader.h"
#include "io/failure.h"
#include "io/text_decoder.h"
#include "native/judged_databases.h"
#include "native/record_cells.h"
#include "support/batch_code_page.h"
#include "support/command_run.h"
#include "support/dbf_builder.h"
#include "support/demo_databases.h"
#include "support/temp_dir.h"

namespace tputil {
namespace sqlite_writer_test {

namespace fs = std::filesystem;
using namespace judged;

// One database and the table it is to become. The constructor has defaults so that a brace list
// may stop after the name. With keepDeleted set, deleted records are kept and a DELETED column
// leads the row; with an empty encoding, no --encoding is passed to the program.
struct Table {
  Table(fs::path database_, std::string name_, bool keepDeleted_ = false, std::string encoding_ = {})
      : database(std::move(database_)),
        name(std::move(name_)),
        keepDeleted(keepDeleted_),
        encoding(std::move(encoding_)) {}
  fs::path database;
  std::string name;
  bool keepDeleted = false;
  std::string encoding;
};

// The database as a batch run writes it; `stop` rows in, a failure.
void WriteTable(const std::string& file, const Table& table, bool replace = false, int stop = -1) {
  OpenedDatabase opened = OpenForBatch(table.database.string());
  const Database& db = opened.database;
  const std::string codePage = testing::BatchCodePageName(table.database, table.encoding);
  TextDecoder decoder(codePage);
  std::vector<std::string> names;
  for (const FieldEntry& field : db.fields) decoder.Decode(field.name, names.emplace_back());
  const std::vector<Column> columns = NativeColumns(db.fields, names, NativeFormat::kCsv, table.keepDeleted);
  // The memo file is owned here and only lent to the cells as a raw pointer, so it must be
  // declared before them and outlive them.
  std::unique_ptr<MemoFile> memo = MemoFile::Beside(table.database.string());
  RecordCells cells(columns, decoder, memo.get(), CellRules{});
  SqliteWriter writer(file, columns, {table.name, replace});
  int rows = 0;
  ForEachRecord(*opened.file, db.state, [&](std::string_view record) {
    // Every record is counted, deleted ones too. With a stop of 1 the first record passes and the
    // second throws; the default of -1 matches no count. The exception leaves before Finish, so
    // the writer is destroyed with its work unfinished, which is the state the failure tests look
    // at.
    if (rows++ == stop) throw Failure(FailureCode::kDiskFull, 0, file);
    if (record[0] == ' ' || table.keepDeleted) writer.WriteRow(cells.Cells(record));
  });
  writer.Finish();
}

// A value as the judges print it: its storage class and, in hex, its text
// (a REAL to 17 digits instead).
std::string Hex(const std::string& bytes) {
  // Two upper-case digits a byte, the high half first, as SQLite's hex() prints them: "1" becomes
  // 31. In hex no bar or line end inside a value can split the lines that ReadOutput takes apart.
  // The loop variable is unsigned so that bytes from 0x80 up do not give a negative index.
  std::string hex;
  for (const unsigned char c : bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

// Seventeen significant digits tell any two doubles apart, so comparing these texts compares the
// exact values.
std::string Real(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return std::string("real:") + text;
}

// The form both sides are brought to before Compare: what the database should give, and what a
// judge read. A cell is its storage class, a colon and the value, and a NULL is "null:" with
// nothing after it.
struct ExpectedTable {
  std::string name;
  std::vector<std::pair<std::string, std::string>> columns;  // name, declared type
  std::vector<std::vector<std::string>> rows;
};

// Works out the cell one stored value should become, without asking the writer. A date not 8 wide
// or a logical not 1 wide breaks out of the switch and is expected as plain text, like a character
// field.
std::string Expect(const FieldEntry& field, const std::string& stored, const Table& table,
                   const std::string& codePage) {
  const std::string trimmed = Trim(stored);
  auto text = [](const std::optional<std::string>& value) { return value ? "text:" + Hex(*value) : "null:"; };
  switch (field.type) {
    case 'M': return text(MemoText(table.database, stored, codePage));
    case 'D':
      if (field.width == 8) return text(DateText(stored));
      break;
    case 'L':
      if (field.width != 1) break;
      if (!trimmed.empty() && std::strchr("TtYy", trimmed[0])) return "integer:" + Hex("1");
      if (!trimmed.empty() && std::strchr("FfNn", trimmed[0])) return "integer:" + Hex("0");
      return "null:";
    case 'N':
    case 'F': {
      char* end = nullptr;
      const double value = std::strtod(trimmed.c_str(), &end);
      // strtod alone would take too much: the character check bars forms such as "0x1F", "inf" and
      // "nan", the end pointer bars "12-3", where reading stops at the second sign, and the finite
      // check bars "1e999". All of these are NULL.
      if (trimmed.empty() || trimmed.find_first_not_of("0123456789+-.eE") != std::string::npos || *end != '\0' ||
          !std::isfinite(value)) {
        return "null:";
      }
      if (field.type == 'F' || field.decimals > 0) return Real(value);
      // Any whole number of 18 digits fits SQLite's 64-bit INTEGER, but not every one of 19 does,
      // so a wider field is expected as its digits in TEXT. The width of the field decides, not
      // the length of the value: a short number in a field 20 wide is text too.
      if (field.width > 18) return "text:" + Hex(trimmed);
      // A whole number of up to 18 digits is an INTEGER; another a REAL.
      const std::optional<std::string> whole = DecimalText(trimmed, 0, 18);
      // The digits come from the stored text and not from the double, which would turn
      // 123456789012345678 into 123456789012345680. A value with a fraction in a field of no
      // decimals, such as "1.5", fails the floor test and is a REAL.
      if (value == std::floor(value) && whole) return "integer:" + Hex(*whole);
      return Real(value);
    }
    default: break;
  }
  return "text:" + Hex(TrimEnd(ToUtf8(TrimEnd(stored), codePage)));
}

// Builds the expected table straight from the dBase file, leaving out SqliteWriter and
// NativeColumns, so that a mistake in either shows as a difference.
ExpectedTable ExpectedOf(const Table& table) {
  BlockFile file(table.database.string(), 0);
  Database db;
  EXPECT_TRUE(LoadTable(file, db.state, db.fields));
  ComputeFieldLayout(db.state, db.fields);
  const std::string codePage = testing::BatchCodePageName(table.database, table.encoding);
  ExpectedTable expected{table.name, {}, {}};
  // DELETED goes in before the fields, so it has first claim on its name: a field called DELETED
  // becomes DELETED_2 below.
  if (table.keepDeleted) expected.columns.emplace_back("DELETED", "INTEGER");
  for (const FieldEntry& field : db.fields) {
    // A field of no width has no column. The loop over the records makes the same test, which
    // keeps cells and columns in step.
    if (field.width <= 0) continue;
    const bool real = field.type == 'F' || (field.type == 'N' && field.decimals > 0);
    // These limits must agree with those in Expect: a number field 18 wide is INTEGER, one 20 wide
    // TEXT, and one with decimals REAL. The declared type is the column's; a single cell may still
    // be of another class, as 1.5 is in an INTEGER column.
    const bool integer =
        (field.type == 'N' && field.decimals == 0 && field.width <= 18) || (field.type == 'L' && field.width == 1);
    expected.columns.emplace_back(ToUtf8(TrimEnd(field.name), codePage), real ? "REAL" : integer ? "INTEGER" : "TEXT");
  }
  // A name met before, in any case of its letters, takes "_2", "_3", ...
  std::set<std::string> taken;
  for (auto& [name, type] : expected.columns) {
    (void)type;
    const std::string own = name;
    auto folded = [](std::string text) {
      for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return text;
    };
    // SQLite takes column names without regard to ASCII case, so folded names are compared while
    // the own spelling is kept. NAME, name, NAME_2 become NAME, name_2, NAME_2_2: the third finds
    // its name used up by the second and gets a suffix of its own.
    for (int suffix = 2; !taken.insert(folded(name)).second; ++suffix) name = own + "_" + std::to_string(suffix);
  }
  for (std::int64_t n = 1; n <= db.state.recordCount; ++n) {
    ReadRecord(file, db.state, n, db.record);
    const bool deleted = db.record.text[0] != ' ';
    if (deleted && !table.keepDeleted) continue;
    std::vector<std::string> row;
    if (table.keepDeleted) row.push_back("integer:" + Hex(deleted ? "1" : "0"));
    for (const FieldEntry& field : db.fields) {
      if (field.width > 0) row.push_back(Expect(field, std::string(db.record.Field(field)), table, codePage));
    }
    expected.rows.push_back(row);
  }
  return expected;
}

// "columns N", "name|type" lines, "rows N", a line a row of cells split by "|".
ExpectedTable ReadOutput(const std::string& output, const std::string& name) {
  std::istringstream in(output);
  ExpectedTable read{name, {}, {}};
  std::string line;
  std::size_t count = 0;
  std::getline(in, line);
  count = std::stoul(line.substr(8));
  // The count is tested before a line is read; the other way round, the last pass would swallow
  // the "rows" line.
  for (std::size_t c = 0; c < count && std::getline(in, line); ++c) {
    // The last bar is the separator, since a field's name may hold a bar and the declared types do
    // not.
    const auto bar = line.rfind('|');
    read.columns.emplace_back(line.substr(0, bar), line.substr(bar + 1));
  }
  std::getline(in, line);
  const std::size_t rows = std::stoul(line.substr(5));
  for (std::size_t r = 0; r < rows && std::getline(in, line); ++r) {
    std::vector<std::string> row;
    std::istringstream cells(line);
    // The command writes a REAL as 1000.0 where Python writes 1000.
    for (std::string cell; std::getline(cells, cell, '|');) {
      row.push_back(cell.starts_with("real:") ? Real(std::strtod(cell.c_str() + 5, nullptr)) : cell);
    }
    read.rows.push_back(row);
  }
  return read;
}

// A name as an SQL identifier: in double quotes, with each quote inside doubled, so that A"b
// becomes "A""b".
std::string Quote(const std::string& name) {
  std::string quoted = "\"";
  for (const char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// The sqlite3 command, one query for the columns and one for the rows.
ExpectedTable ReadWithCommand(const std::string& file, const ExpectedTable& table) {
  std::string literal = "'";
  for (const char c : table.name) literal += c == '\'' ? std::string("''") : std::string(1, c);
  literal += "'";
  const auto columns = testing::RunCommand(
      {"sqlite3", "-batch", file, "SELECT name || '|' || type FROM pragma_table_info(" + literal + ")"});
  EXPECT_EQ(columns.status, 0) << columns.errors;
  std::string cells;
  std::size_t count = 0;
  for (const auto& [name, type] : table.columns) {
    (void)type;
    const std::string c = Quote(name);
    // One expression a column, giving the same "class:value" cell as Expect. hex() turns an
    // integer into its decimal text first, so 1 gives 31 as Hex("1") does, and gives nothing for
    // NULL. The "!" in the format is needed because SQLite's printf otherwise stops at 16
    // significant digits.
    cells += std::string(count++ ? ", " : "") + "typeof(" + c + ") || ':' || CASE typeof(" + c +
             ") WHEN 'real' THEN printf('%!.17g', " + c + ") ELSE hex(" + c + ") END";
  }
  // Rows are compared by position, so they are asked for by rowid, the order in which they were
  // added. The command puts a bar between cells by default, which is what ReadOutput splits at.
  const auto rows = testing::RunCommand(
      {"sqlite3", "-batch", file, "SELECT " + cells + " FROM " + Quote(table.name) + " ORDER BY rowid"});
  EXPECT_EQ(rows.status, 0) << rows.errors;
  std::size_t lines = 0;
  for (const char c : rows.output) lines += c == '\n';
  std::size_t columnLines = 0;
  for (const char c : columns.output) columnLines += c == '\n';
  // The command prints no counts, so the lines are counted and the heads put in, to give the same
  // text the Python judge writes.
  return ReadOutput("columns " + std::to_string(columnLines) + "\n" + columns.output + "rows " + std::to_string(lines) +
                        "\n" + rows.output,
                    table.name);
}

// Run with the database file and then the table names, it writes one ".judged" file a table in the
// form ReadOutput reads. With bytes as the text factory, Python hands over text undecoded, so the
// hex shows the stored bytes even where they are not valid UTF-8.
constexpr const char* kPythonJudge = R"py(
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.text_factory = bytes
for table in sys.argv[2:]:
    columns = db.execute("SELECT name, type FROM pragma_table_info(?)", (table,)).fetchall()
    rows = db.execute('SELECT * FROM "%s" ORDER BY rowid' % table.replace('"', '""')).fetchall()
    def cell(v):
        if v is None: return "null:"
        if isinstance(v, int): return "integer:" + str(v).encode().hex().upper()
        if isinstance(v, float): return "real:%.17g" % v
        return "text:" + v.hex().upper()
    with open(table + ".judged", "w") as out:
        out.write("columns %d\n" % len(columns))
        for name, type in columns: out.write(name.decode() + "|" + type.decode() + "\n")
        out.write("rows %d\n" % len(rows))
        for row in rows: out.write("|".join(cell(v) for v in row) + "\n")
)py";

void Compare(const ExpectedTable& expected, const ExpectedTable& read) {
  SCOPED_TRACE(expected.name);
  EXPECT_EQ(read.columns, expected.columns);
  // The row counts must match before the loop, which indexes both tables by the expected count. A
  // failure here leaves only this function, so the caller goes on to the next table.
  ASSERT_EQ(read.rows.size(), expected.rows.size());
  for (std::size_t r = 0; r < expected.rows.size(); ++r) EXPECT_EQ(read.rows[r], expected.rows[r]) << "row " << r + 1;
}

TEST(SqliteJudges, EveryValueArrivesInTheCommandAndInPython) {
  const bool command = testing::ProgramInstalled("sqlite3");
  const bool python = testing::ProgramInstalled("python3");
  // Either judge is enough to run the test; each compares all the tables when it is there.
  if (!command && !python) GTEST_SKIP() << "neither sqlite3 nor python3 is installed";
  testing::TempDir dir;
  WriteOddities(dir.path() / "ODD.DBF");
  WriteMemos(dir.path());
  testing::DbfBuilder utf8;
  utf8.AddField("CITY", 'C', 12);
  utf8.AddRecord({"Z\xC3\xBCrich"});
  utf8.WriteTo(dir / "UTF8.DBF");
  // All of these go into one all.sqlite, a run for each, and are judged only after the last, so a
  // run that harmed an earlier table would show. ODD is written twice, and the space in "ODD all"
  // needs a quoted name.
  std::vector<Table> tables{{dir.path() / "ODD.DBF", "ODD"},
                            {dir.path() / "ODD.DBF", "ODD all", true},
                            {dir.path() / "MEMOS.DBF", "MEMOS"},
                            {dir.path() / "UTF8.DBF", "UTF8", false, "UTF-8"}};
  const char* real = std::getenv("TPUTIL_REAL_DBF_DIR");
  if (real && fs::is_directory(real)) {
    for (const fs::path& path : testing::AllRealDatabases()) tables.push_back({path, path.stem().string()});
  }
  std::vector<ExpectedTable> expected;
  for (const Table& table : tables) {
    std::vector<std::string> arguments{"--sqlite", "all.sqlite", table.database.string(), "--table", table.name};
    if (!table.encoding.empty()) arguments.insert(arguments.end(), {"--encoding", table.encoding});
    if (table.keepDeleted) arguments.push_back("--deleted");
    const auto run = testing::RunTputil(arguments);
    if (ExpectedOf(table).columns.empty()) {  // a table of no fields is refused before it is written
      EXPECT_EQ(run.status, 1);
      continue;
    }
    ASSERT_EQ(run.status, 0) << run.errors;
    expected.push_back(ExpectedOf(table));
  }
  if (python) {
    dir.Write("judge.py", kPythonJudge);
    std::vector<std::string> arguments{"python3", "judge.py", "all.sqlite"};
    for (const ExpectedTable& table : expected) arguments.push_back(table.name);
    const auto run = testing::RunCommand(arguments);
    ASSERT_EQ(run.status, 0) << run.errors;
    for (const ExpectedTable& table : expected)
      Compare(table, ReadOutput(dir.Read(table.name + ".judged"), table.name));
  }
  if (command) {
    for (const ExpectedTable& table : expected) Compare(table, ReadWithCommand("all.sqlite", table));
  }
}

// A table there already stays unless replaced; names that would be SQL
// are names; a run that fails adds nothing, and a file it made goes.
TEST(SqliteWriter, KeepsWhatIsThereUnlessToldAndNamesStayNames) {
  if (!testing::ProgramInstalled("sqlite3")) GTEST_SKIP() << "sqlite3 is not installed";
  testing::TempDir dir;
  testing::DbfBuilder first;
  first.AddField("A\"; DROP", 'C', 4);
  first.AddRecord({"one"});
  first.WriteTo(dir / "FIRST.DBF");
  testing::DbfBuilder second;
  second.AddField("B", 'N', 3);
  second.AddRecord({"2"});
  second.AddRecord({"3"});
  second.WriteTo(dir / "SECOND.DBF");
  const std::string name = "t\"; DROP TABLE keep; --";
  // Gives only what the command printed, not its status; a query that fails shows as a text that
  // does not match.
  auto query = [&](const std::string& sql) {
    return testing::RunCommand({"sqlite3", "-batch", "out.sqlite", sql}).output;
  };
  WriteTable("out.sqlite", {dir.path() / "FIRST.DBF", "keep"});
  // Were this name run as SQL, it would drop the table written just before, and the next query
  // would not find its row.
  WriteTable("out.sqlite", {dir.path() / "FIRST.DBF", name});
  EXPECT_EQ(query("SELECT * FROM keep"), "one\n");
  EXPECT_EQ(query("SELECT name FROM pragma_table_info('keep')"), "A\"; DROP\n");

  try {
    // The table there is "keep": names that differ only in case are one table to SQLite, so this
    // must be refused, and the message gives the name as it was asked for.
    WriteTable("out.sqlite", {dir.path() / "SECOND.DBF", "KEEP"});
    ADD_FAILURE() << "an existing table was not refused";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.Description(), "has a table KEEP already; --replace replaces it");
  }

  // The replacement fails at the second record, after one row has gone to the writer. The old row
  // must still be there, so neither the removal of the old table nor the new row may take effect
  // before Finish.
  EXPECT_THROW(WriteTable("out.sqlite", {dir.path() / "SECOND.DBF", "keep"}, true, 1), Failure);
  EXPECT_EQ(query("SELECT * FROM keep"), "one\n");
  WriteTable("out.sqlite", {dir.path() / "SECOND.DBF", "keep"}, true);
  EXPECT_EQ(query("SELECT B, typeof(B) FROM keep"), "2|integer\n3|integer\n");
  // Two entries are left, the replaced table and the one with the odd name, so replacing leaves no
  // spare table behind.
  EXPECT_EQ(query("SELECT count(*) FROM sqlite_master"), "2\n");

  EXPECT_THROW(WriteTable("new.sqlite", {dir.path() / "SECOND.DBF", "keep"}, false, 1), Failure);
  EXPECT_FALSE(dir.Exists("new.sqlite"));
}

// Only numbers stored as doubles are rounded: a number of more digits than
// a double holds is whole as an INTEGER or as its digits in TEXT, and the
// summary, of one table or of a combined one, counts only those rounded.
TEST(SqliteWriter, TheSummaryCountsOnlyTheNumbersStoredRounded) {
  if (!testing::ProgramInstalled("sqlite3")) GTEST_SKIP() << "sqlite3 is not installed";
  testing::TempDir dir;
  testing::DbfBuilder ids;
  // One field for each way a number is kept: ID, 20 wide, as TEXT; BIG, 18 wide, as INTEGER;
  // SHARE, with decimals, as REAL. Only SHARE goes through a double.
  ids.AddField("ID", 'N', 20);
  ids.AddField("BIG", 'N', 18);
  ids.AddField("SHARE", 'N', 20, 18);
  ids.AddRecord({"12345678901234567890", "123456789012345678", "0.123456789012345678"});
  // 9007199254740993 is 2 to the 53rd plus 1, the first whole number a double cannot hold, so it
  // would come back changed had it passed through one. The 1.5 has few digits and must not be
  // counted, which leaves 1 for SHARE.
  ids.AddRecord({"    9007199254740993", "-99999999999999999", "                 1.5"});
  ids.WriteTo(dir / "IDS.DBF");
  const std::string rounded = "SHARE: 1 number of more than 15 significant digits, rounded\n";
  const std::vector<std::string> runs[] = {{"--sqlite", "one.sqlite", "IDS.DBF"},
                                           {"--sqlite", "all.sqlite", "--combine", "IDS.DBF"}};
  for (const std::vector<std::string>& arguments : runs) {
    const auto run = testing::RunTputil(arguments);
    ASSERT_EQ(run.status, 0) << run.errors;
    // The first line of the messages is skipped; the summary of faults is expected right after it.
    const std::size_t faults = run.errors.find('\n') + 1;
    EXPECT_EQ(run.errors.substr(faults, rounded.size()), rounded) << arguments[1];
    // No second line about digits may follow, as one would if ID or BIG were counted too.
    EXPECT_EQ(run.errors.find("digits", faults + rounded.size()), std::string::npos) << run.errors;
    const auto read = testing::RunCommand(
        {"sqlite3", "-batch", arguments[1], "SELECT ID, typeof(ID), BIG, typeof(BIG), typeof(SHARE) FROM IDS"});
    EXPECT_EQ(read.output,
              "12345678901234567890|text|123456789012345678|integer|real\n"
              "9007199254740993|text|-99999999999999999|integer|real\n")
        << arguments[1];
  }
}

}  // namespace sqlite_writer_test
}  // namespace tputil
