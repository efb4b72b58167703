// Comma-separated values as RFC 4180 has them: a header row of names, ","
// between fields, CR LF line ends, a field holding "," '"' CR or LF in
// quotes with its quotes doubled. Missing values are empty fields.
#pragma once

#include <string_view>
#include <vector>

#include "io/text_files.h"
#include "native/native_writer.h"

namespace tputil {

class CsvWriter : public NativeWriter {
 public:
  // Writes the header row.
  CsvWriter(TextOutputFile& out, const std::vector<Column>& columns);

  void WriteRow(const std::vector<Cell>& cells) override;
  void Finish() override {}

 private:
  TextOutputFile& out_;
};

}  // namespace tputil
