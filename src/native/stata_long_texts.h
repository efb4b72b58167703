// The texts of a Stata file's strL columns, memos in practice. ReadStat
// wants every strL text before the first row and keeps them all in memory;
// here they wait in an unnamed temporary file instead, gathered on the pass
// that sizes the columns, and go out from it when ReadStat comes to the
// file's strL section, so that memory stays flat however many and however
// long they are.
#pragma once

#include <readstat.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "io/text_files.h"

namespace tputil {

class LongTexts {
 public:
  // `folder` is where the temporary file goes (the output's; TMPDIR, else
  // /tmp, when it takes none).
  explicit LongTexts(std::string folder = ".");
  ~LongTexts();
  LongTexts(const LongTexts&) = delete;
  LongTexts& operator=(const LongTexts&) = delete;

  // The text of `column` in the next row: every row of a column gathered,
  // in row order.
  void Add(std::size_t column, std::string_view text);
  // The rows of `column` gathered; 0 for a column not gathered.
  std::int64_t Rows(std::size_t column) const;
  // Makes `column` a strL of the file to come: its texts go out.
  void Keep(std::size_t column);

  // Readies the gathered texts for `writer`, before it begins: the one
  // string ref ReadStat sizes the strL section by.
  void HandTo(readstat_writer_t* writer);
  // The ref to insert for a kept column's cell of the current row: ReadStat
  // names it by its variable and row.
  readstat_string_ref_t* CellRef();
  // Whether `data` is part of the strL section ReadStat writes for the
  // texts: held back, or the texts themselves written to `out` in its
  // place. False for everything else, which is the caller's to write.
  bool Intercept(const void* data, std::size_t length, TextOutputFile& out);
  // Whether the section went out whole, once the file is written.
  bool Complete() const;

 private:
  void Flush();
  void WriteSection(TextOutputFile& out);

  std::string folder_;
  int fd_ = -1;
  std::string pending_;  // gathered texts not yet in the file
  std::int64_t fileSize_ = 0;
  std::vector<std::int64_t> rows_;  // per column
  std::vector<bool> kept_;
  std::int64_t sectionSize_ = 0;              // the kept texts as the strL section holds them
  readstat_string_ref_t* section_ = nullptr;  // the ref ReadStat writes the section for
  readstat_string_ref_t cell_{};              // the ref inserted for every cell
  std::string held_;                          // ReadStat's own header of the section's one ref
  bool holding_ = false;
  bool written_ = false;
};

}  // namespace tputil
