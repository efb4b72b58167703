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

class LongTexts;

class ReadStatWriter : public NativeWriter {
 public:
  // Writes the file's header and its variables, with labels and formats, for
  // `rows` rows to come. `tableName` names the data set where the format
  // keeps a name; `longTexts` holds the texts of a Stata file's memo
  // columns, of which those wider than kLongestStataString are strLs (null
  // for another format). A failure of ReadStat is a Failure about `out`.
  ReadStatWriter(TextOutputFile& out, const std::vector<Column>& columns, NativeFormat format, std::int64_t rows,
                 const std::string& tableName, LongTexts* longTexts);
  ~ReadStatWriter() override;

  void WriteRow(const std::vector<Cell>& cells) override;
  void Finish() override;
  std::int64_t UnseenLastRows() const override;

 private:
  struct Session;
  std::unique_ptr<Session> session_;
};

}  // namespace tputil
