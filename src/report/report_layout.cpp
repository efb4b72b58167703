/*
 * Works out the columns of a report before any line is written. SplitIntoParts cuts the chosen
 * fields into parts by adding up widths, and BuildColumnHeadings then folds the names of one
 * part's fields through HeadingPieces. Field numbers and part bounds count from 1, hence the - 1
 * at each vector access.
 */
#include "report/report_layout.h"

#include <algorithm>

#include "io/numbers.h"

namespace tputil {
namespace {

constexpr int kStandardRecordNumberWidth = 7;
constexpr std::size_t kMaxHeadingPieces = 5;

int FieldWidth(const FieldTable& fields, int number) { return fields[static_cast<std::size_t>(number - 1)].width; }

}  // namespace

int RecordNumberWidth(std::int64_t recordCount) {
  return std::max(kStandardRecordNumberWidth, static_cast<int>(IntegerItem(recordCount).size()));
}

std::vector<ReportPart> SplitIntoParts(const FieldTable& fields, const std::vector<int>& selectedFields,
                                       int reportWidth, int recordNumberWidth) {
  std::vector<ReportPart> parts;
  if (selectedFields.empty()) return parts;
  ReportPart part{1, 0};
  std::int64_t running = recordNumberWidth;
  for (std::size_t s = 1; s <= selectedFields.size(); ++s) {
    const int width = FieldWidth(fields, selectedFields[s - 1]);
    running += width + 1;
    // At report width 40 with a 7-wide number column, fields of 10, 15 and 20 run to 18, 34 and
    // 55; 55 exceeds 39, so the third starts a new part at 28. The second test keeps an oversized
    // first field from closing an empty part.
    if (running > reportWidth - 1 && s > part.first) {
      part.last = s - 1;
      parts.push_back(part);
      part.first = s;
      running = recordNumberWidth + width + 1;
    }
  }
  part.last = selectedFields.size();
  parts.push_back(part);
  return parts;
}

std::vector<std::string> HeadingPieces(const std::string& name, int width) {
  std::vector<std::string> pieces;
  std::string_view remaining = name;
  const auto w = static_cast<std::size_t>(std::max(width, 0));
  // At width 0 nothing is ever cut off the name, and the piece limit is what ends the loop.
  while (!remaining.empty() && pieces.size() < kMaxHeadingPieces) {
    if (w > remaining.size()) {
      pieces.emplace_back(remaining);
      break;
    }
    // The blank stays at the end of its piece.
    const auto blank = remaining.substr(0, w).rfind(' ');
    // "DATE OF BIRTH" at width 6 folds into "DATE ", "OF " and "BIRTH"; a word with no blank in
    // reach is cut at the width.
    const std::size_t cut = blank == std::string_view::npos ? w : blank + 1;
    pieces.emplace_back(remaining.substr(0, cut));
    remaining.remove_prefix(cut);
  }
  return pieces;
}

ColumnHeadings BuildColumnHeadings(const FieldTable& fields, const std::vector<int>& selectedFields,
                                   const ReportPart& part) {
  ColumnHeadings headings;
  // One slot more than there are fields, so that a field number is its own index; slot 0 stays
  // empty.
  headings.pieces.resize(fields.size() + 1);
  std::vector<bool> built(fields.size() + 1, false);
  for (std::size_t s = part.first; s <= part.last; ++s) {
    const int number = selectedFields[s - 1];
    const auto at = static_cast<std::size_t>(number);
    // A field chosen twice gets its pieces once, so that both columns show them.
    if (built[at]) continue;
    built[at] = true;
    const FieldEntry& field = fields[at - 1];
    headings.pieces[at] = HeadingPieces(field.name, field.width);
    headings.headingRowCount = std::max(headings.headingRowCount, static_cast<int>(headings.pieces[at].size()));
  }
  return headings;
}

}  // namespace tputil
