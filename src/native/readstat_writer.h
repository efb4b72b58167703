// SPSS system files, Stata files and SAS transport files (version 5), written
// through ReadStat row by row: the number of rows is given before the first,
// so nothing is held back in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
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

  // Rows made as the file holds them, on any thread, and handed to
  // ReadStat on this one: each cell goes through the format's own writing
  // of a value into the row, as ReadStat's row calls would take it.
  // For a file of no strL and at least one row; BeginImages, which fixes
  // the rows' layout (and writes what comes before the first), goes first,
  // and every row of the file is then an image.
  bool TakesImages() const;
  void BeginImages();
  // The bytes of one row.
  std::size_t ImageSize() const;
  // The row of `cells` into `image`, ImageSize() bytes, with `text` room
  // for a text's bytes: whether the row is blank, as UnseenLastRows counts.
  bool MakeImage(std::span<const Cell> cells, char* image, std::vector<char>& text) const;
  // The rows of `images`, one a `blanks`, each blank or not.
  void WriteImages(const char* images, std::span<const char> blanks);

 private:
  struct Session;
  std::unique_ptr<Session> session_;
};

}  // namespace tputil
