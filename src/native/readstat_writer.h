// SPSS system files, Stata files and SAS transport files (version 5), written
// through ReadStat row by row: the number of rows is given before the first,
// so nothing is held back in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "io/text_files.h"
#include "native/native_writer.h"

namespace tputil {

// Per column, every row's text when the column is a strL of a Stata file.
using LongTexts = std::vector<std::vector<std::string>>;

class ReadStatWriter : public NativeWriter {
 public:
  // Writes the file's header and its variables, with labels and formats, for
  // `rows` rows to come. `tableName` names the data set where the format
  // keeps a name; `longTexts` holds the texts of a Stata file's strL columns,
  // those wider than kLongestStataString. A failure of ReadStat is a
  // Failure about `out`.
  ReadStatWriter(TextOutputFile& out, const std::vector<Column>& columns, NativeFormat format, std::int64_t rows,
                 const std::string& tableName, const LongTexts& longTexts);
  ~ReadStatWriter() override;

  void WriteRow(const std::vector<Cell>& cells) override;
  void Finish() override;

 private:
  struct Session;
  std::unique_ptr<Session> session_;
};

}  // namespace tputil
