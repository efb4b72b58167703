// How a report's lines are laid out: the record-number column, the cut of the
// chosen fields into parts that fit the width, and the column headings
// folded from the field names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dbf/database.h"

namespace tputil {

// A run of consecutive entries of the chosen fields, by 1-based index.
struct ReportPart {
  std::size_t first = 0;
  std::size_t last = 0;
};

// 7 characters while every record number fits them; for a database of more
// than 99,999 records as wide as the largest number's integer item, so that
// every line keeps its columns.
int RecordNumberWidth(std::int64_t recordCount);

// Consecutive parts whose record lines (record-number column, then each
// field's width and a blank) stay within `reportWidth` - 1, except a part of
// one field wider on its own. `recordNumberWidth` is 0 without the column.
std::vector<ReportPart> SplitIntoParts(const FieldTable& fields, const std::vector<int>& selectedFields,
                                       int reportWidth, int recordNumberWidth);

// A field name folded into pieces of at most `width` characters, cut after
// the last blank that fits or at the width, at most 5 pieces.
std::vector<std::string> HeadingPieces(const std::string& name, int width);

// The heading pieces of every field of one part, indexed by field number,
// and the number of heading rows they need (1 to 5).
struct ColumnHeadings {
  std::vector<std::vector<std::string>> pieces;
  int headingRowCount = 1;
};

ColumnHeadings BuildColumnHeadings(const FieldTable& fields, const std::vector<int>& selectedFields,
                                   const ReportPart& part);

}  // namespace tputil
