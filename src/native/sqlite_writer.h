// The rows as one table of an SQLite file, through the library: a column
// per field under the field's own name, INTEGER, REAL or TEXT by kind, a
// missing value NULL, every row inserted in one transaction through one
// prepared statement. Names from the database only ever go into SQL quoted
// as identifiers; values only ever as bound parameters.
#pragma once

#include <string>
#include <vector>

#include "native/native_writer.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tputil {

struct SqliteOptions {
  std::string table;
  bool replace = false;  // an existing table of the name is dropped; else refused
};

class SqliteWriter : public NativeWriter {
 public:
  // Opens or makes the file and creates the table, in a transaction that
  // Finish commits; a failure before then leaves the file as it was, and
  // removes a file this writer made.
  SqliteWriter(const std::string& path, const std::vector<Column>& columns, const SqliteOptions& options);
  ~SqliteWriter() override;
  SqliteWriter(const SqliteWriter&) = delete;
  SqliteWriter& operator=(const SqliteWriter&) = delete;

  void WriteRow(const std::vector<Cell>& cells) override;
  void Finish() override;
  // Numbers of N and F fields alone: the others' text is no stored digits.
  std::vector<std::int64_t> TakeLongNumbersRounded() override;

 private:
  enum class Affinity { kInteger, kReal, kText, kDigits };

  void Start(const std::vector<Column>& columns, const SqliteOptions& options);
  // Rolls back, closes, and removes a file this writer made.
  void Abandon();
  void Execute(const std::string& sql, int place);
  [[noreturn]] void Fail(int place) const;
  bool TableExists(const std::string& name);
  void Bind(int parameter, const Cell& cell, Affinity affinity);

  std::string path_;
  bool made_ = false;  // the file did not exist before
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  std::vector<Affinity> affinities_;
  std::vector<char> storedDigits_;     // whether a number column's text is the digits stored
  std::vector<std::int64_t> rounded_;  // long numbers bound as doubles, by column
  std::vector<std::string> dates_;     // each column's date text, bound until the row is stepped
  bool finished_ = false;
};

}  // namespace tputil
