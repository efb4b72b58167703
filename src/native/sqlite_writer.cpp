/*
 * Writes rows into one table of an SQLite file inside a single transaction. Start opens the
 * database, settles an affinity per column, creates the table and prepares the insert; WriteRow
 * then binds and steps that statement for each row, and Finish commits. The affinity vector and
 * the statement's parameters share the column order, parameters counting from 1. Until Finish has
 * set finished_, destruction goes through Abandon, which rolls everything back.
 */
#include "native/sqlite_writer.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <set>

#include "dbf/field_values.h"
#include "io/failure.h"
#include "native/parquet_values.h"
#include "native/places.h"

namespace tputil {
namespace {

// "name" with every " doubled: an identifier, whatever the name holds.
std::string Quoted(const std::string& name) {
  std::string quoted = "\"";
  for (const char c : name) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + '"';
}

std::string Folded(const std::string& name) {
  std::string folded = name;
  // The cast matters: std::tolower is undefined for a negative char, which a byte of UTF-8 can be.
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

// SQLite tells column names apart ignoring the case of ASCII letters.
std::vector<std::string> DistinctNames(const std::vector<Column>& columns) {
  std::set<std::string> taken;
  std::vector<std::string> names;
  for (const Column& column : columns) {
    const std::string own = column.label.empty() ? column.name : column.label;
    std::string name = own;
    // The suffix is put on the original name each time, and tried names are compared folded:
    // "Total", "TOTAL", "total" become "Total", "TOTAL_2", "total_3".
    for (int suffix = 2; !taken.insert(Folded(name)).second; ++suffix) name = own + "_" + std::to_string(suffix);
    names.push_back(name);
  }
  return names;
}

// "YYYY-MM-DD".
std::string DateText(const CivilDate& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

bool Exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

// made_ has to be settled before Start, since opening creates the file. The destructor does not
// run for a constructor that throws, hence the explicit Abandon. dates_ gets its full size here
// and never grows, so the texts bound from it stay in place.
SqliteWriter::SqliteWriter(const std::string& path, const std::vector<Column>& columns, const SqliteOptions& options)
    : path_(path), made_(!Exists(path)), dates_(columns.size()) {
  try {
    Start(columns, options);
  } catch (...) {
    Abandon();
    throw;
  }
}

void SqliteWriter::Start(const std::vector<Column>& columns, const SqliteOptions& options) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK) Fail(places::kNativeWriterStart);
  sqlite3_extended_result_codes(db_, 1);
  // IMMEDIATE takes the write lock now, so a database another process is writing fails here and
  // not at a later statement.
  Execute("BEGIN IMMEDIATE", places::kNativeWriterStart);
  if (TableExists(options.table)) {
    if (!options.replace) {
      throw Failure(FailureCode::kPathFileAccess, places::kNativeWriterStart, path_,
                    "has a table " + options.table + " already; --replace replaces it");
    }
    // Dropped inside the transaction, so a rollback brings the old table back.
    Execute("DROP TABLE " + Quoted(options.table), places::kNativeWriterStart);
  }
  const std::vector<std::string> names = DistinctNames(columns);
  // Both statements grow in the same loop because the INSERT names no columns: its nth "?" is the
  // nth column. A text column "A" and a logical "B" in table "T" give CREATE TABLE "T" ("A" TEXT,
  // "B" INTEGER) and INSERT INTO "T" VALUES (?, ?).
  std::string create = "CREATE TABLE " + Quoted(options.table) + " (";
  std::string insert = "INSERT INTO " + Quoted(options.table) + " VALUES (";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const Column& column = columns[i];
    // Stays kText for text, memos and dates. For numbers, an N field of width 10 without decimals
    // becomes kInteger, one of width 20 kDigits, and one with 2 decimals kReal.
    Affinity affinity = Affinity::kText;
    if (column.deletedFlag || column.kind == ValueKind::kLogical) {
      affinity = Affinity::kInteger;
    } else if (column.kind == ValueKind::kNumber) {
      const bool whole =
          (column.field->type == 'N' && column.field->decimals == 0) || column.family == FamilyKind::kInteger;
      // Past 18 digits an integer may not fit 64 bits: the digits are kept as text.
      affinity = !whole ? Affinity::kReal : column.field->width <= 18 ? Affinity::kInteger : Affinity::kDigits;
    }
    affinities_.push_back(affinity);
    storedDigits_.push_back(column.kind == ValueKind::kNumber && column.family == FamilyKind::kNumber);
    const char* type = affinity == Affinity::kInteger ? " INTEGER" : affinity == Affinity::kReal ? " REAL" : " TEXT";
    create += (i > 0 ? ", " : "") + Quoted(names[i]) + type;
    insert += i > 0 ? ", ?" : "?";
  }
  rounded_.assign(columns.size(), 0);
  Execute(create + ")", places::kNativeWriterStart);
  // Preparing compiles against the schema, so the table must have been created first.
  if (sqlite3_prepare_v2(db_, (insert + ")").c_str(), -1, &insert_, nullptr) != SQLITE_OK) {
    Fail(places::kNativeWriterStart);
  }
}

SqliteWriter::~SqliteWriter() {
  if (!finished_) Abandon();
}

// The order counts: sqlite3_close refuses a connection that still has a statement, and the file is
// removed only once closed. Finalizing or closing a null pointer does nothing, so this also works
// when Start failed halfway.
void SqliteWriter::Abandon() {
  sqlite3_finalize(insert_);
  insert_ = nullptr;
  if (db_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db_);
  db_ = nullptr;
  if (made_) ::unlink(path_.c_str());
}

void SqliteWriter::Fail(int place) const {
  throw Failure(FailureCode::kDeviceIoError, place, path_, db_ ? sqlite3_errmsg(db_) : "cannot be opened");
}

void SqliteWriter::Execute(const std::string& sql, int place) {
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) Fail(place);
}

bool SqliteWriter::TableExists(const std::string& name) {
  sqlite3_stmt* query = nullptr;
  const char* sql = "SELECT 1 FROM sqlite_master WHERE type IN ('table', 'view') AND name = ?1 COLLATE NOCASE";
  if (sqlite3_prepare_v2(db_, sql, -1, &query, nullptr) != SQLITE_OK) Fail(places::kNativeWriterStart);
  sqlite3_bind_text(query, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
  const int step = sqlite3_step(query);
  sqlite3_finalize(query);
  if (step != SQLITE_ROW && step != SQLITE_DONE) Fail(places::kNativeWriterStart);
  return step == SQLITE_ROW;
}

// SQLITE_STATIC makes SQLite keep the pointer instead of copying, so the cells' text must stay
// unchanged until WriteRow has stepped the statement.
void SqliteWriter::Bind(int parameter, const Cell& cell, Affinity affinity) {
  switch (cell.kind) {
    case Cell::Kind::kMissing: sqlite3_bind_null(insert_, parameter); return;
    case Cell::Kind::kText:
    case Cell::Kind::kDateTime:  // ISO 8601, as SQLite's date functions take it
      sqlite3_bind_text(insert_, parameter, cell.text.data(), static_cast<int>(cell.text.size()), SQLITE_STATIC);
      return;
    case Cell::Kind::kLogical: sqlite3_bind_int(insert_, parameter, cell.number != 0); return;
    case Cell::Kind::kDate: {
      std::string& text = dates_[static_cast<std::size_t>(parameter - 1)];
      text = DateText(cell.date);
      sqlite3_bind_text(insert_, parameter, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
      return;
    }
    case Cell::Kind::kNumber: break;
  }
  if (affinity == Affinity::kDigits) {
    sqlite3_bind_text(insert_, parameter, cell.text.data(), static_cast<int>(cell.text.size()), SQLITE_STATIC);
    return;
  }
  if (affinity == Affinity::kInteger) {
    // A whole number as stored goes in exactly; another (1.5 in a field
    // of no decimals) as the double it is.
    bool rounded = false;
    // At most 18 digits always fit the 64-bit integer bound below.
    const std::optional<Int128> whole = UnscaledDecimal(cell.text, 0, 18, &rounded);
    if (whole && !rounded) {
      sqlite3_bind_int64(insert_, parameter, static_cast<sqlite3_int64>(*whole));
      return;
    }
  }
  // Reached by real columns and by integer columns whose text was not taken as a whole number.
  // Only here can digits be lost to a double, so long numbers are counted here and not where
  // integers or digit texts are bound. cell.number must be filled, which needs
  // CellRules::numberValues on.
  const auto column = static_cast<std::size_t>(parameter - 1);
  if (storedDigits_[column] && IsLongNumber(cell.text)) ++rounded_[column];
  sqlite3_bind_double(insert_, parameter, cell.number);
}

// Swapping in zeros means a second call reports only what was rounded since the first.
std::vector<std::int64_t> SqliteWriter::TakeLongNumbersRounded() {
  std::vector<std::int64_t> taken(rounded_.size(), 0);
  taken.swap(rounded_);
  return taken;
}

void SqliteWriter::WriteRow(const std::vector<Cell>& cells) {
  // Every parameter is bound anew for each row, as sqlite3_reset keeps the old bindings; a row
  // must therefore have one cell per column.
  for (std::size_t i = 0; i < cells.size(); ++i) Bind(static_cast<int>(i + 1), cells[i], affinities_[i]);
  if (sqlite3_step(insert_) != SQLITE_DONE) Fail(places::kNativeWriterRow);
  // Without the reset, binding the next row's values would fail as misuse.
  sqlite3_reset(insert_);
}

// The rows become lasting only with the COMMIT. finished_ is set last, so a failed COMMIT still
// leads the destructor to Abandon.
void SqliteWriter::Finish() {
  sqlite3_finalize(insert_);
  insert_ = nullptr;
  Execute("COMMIT", places::kNativeWriterEnd);
  if (sqlite3_close(db_) != SQLITE_OK) Fail(places::kNativeWriterEnd);
  db_ = nullptr;
  finished_ = true;
}

}  // namespace tputil
