/*
 * The constructor builds everything that stays the same from page to page, so that a page top
 * needs only its number put between two ready strings. Size and Write go together: the caller
 * sizes its buffer by the first, and the second fills just those bytes without a terminating zero.
 * SizeOfPages gives the sum for a run of pages by arithmetic, without visiting each page.
 */
#include "report/page_top.h"

#include <charconv>
#include <cstring>

namespace tputil {
namespace {

// Divides until one digit is left: 120, 12, 1 gives 3. Size relies on this matching what to_chars
// writes for a page number, which must not be negative.
std::size_t DigitCount(std::int64_t n) {
  std::size_t digits = 1;
  for (; n >= 10; n /= 10) ++digits;
  return digits;
}

char* Append(char* to, std::string_view text) {
  std::memcpy(to, text.data(), text.size());
  return to + text.size();
}

}  // namespace

PageTop::PageTop(const ReportSettings& settings, const FieldTable& fields, const ReportPart& part,
                 std::size_t partNumber, std::size_t partCount, int recordNumberWidth, const std::string& today) {
  const bool onePart = partCount == 1;
  beforeNumber_ = settings.title;
  // Pads a short title and cuts a long one, so the date starts in the same column for any title.
  // At width 80 a single part leaves 60 columns for the title, several parts 55. The width must be
  // at least the amount taken off, since a negative result would turn into a huge size.
  beforeNumber_.resize(static_cast<std::size_t>(settings.reportWidth - (onePart ? 20 : 25)), ' ');
  beforeNumber_ += today;
  beforeNumber_ += onePart ? " page:" : " pg:";
  if (!onePart) afterNumber_ = ",pt:" + std::to_string(partNumber);

  if (settings.withHeadings) {
    const auto field = [&](std::size_t s) -> const FieldEntry& {
      // Both `s` and the field numbers in selectedFields count from 1, so each is lowered by one
      // to index.
      return fields[static_cast<std::size_t>(settings.selectedFields[s - 1] - 1)];
    };
    const ColumnHeadings headings = BuildColumnHeadings(fields, settings.selectedFields, part);
    const auto recordColumn = static_cast<std::size_t>(recordNumberWidth);
    for (int r = 1; r <= headings.headingRowCount; ++r) {
      std::string row = recordColumn > 0 && r == 1 ? "RECORD " : "";
      row.resize(recordColumn, ' ');
      for (std::size_t s = part.first; s <= part.last; ++s) {
        const auto& pieces = headings.pieces[static_cast<std::size_t>(settings.selectedFields[s - 1])];
        std::string piece = static_cast<std::size_t>(r) <= pieces.size() ? pieces[static_cast<std::size_t>(r - 1)] : "";
        // One column more than the field, the same step the underline takes, keeps headings above
        // their values.
        piece.resize(static_cast<std::size_t>(field(s).width + 1), ' ');
        row += piece;
      }
      headingLines_.push_back(row);
    }
    std::string underline = recordColumn > 0 ? "------ " : "";
    underline.resize(recordColumn, ' ');
    for (std::size_t s = part.first; s <= part.last; ++s) {
      underline.append(static_cast<std::size_t>(field(s).width), '-');
      underline += ' ';
    }
    headingLines_.push_back(underline);
  }
  for (const std::string& line : headingLines_) headingBlock_ += line + "\r\n";
}

std::size_t PageTop::Size(std::int64_t page, bool formFeed) const {
  // The form feed, CR LF, the title line and CR LF, CR LF, the headings.
  return (formFeed ? 1 : 0) + 2 + beforeNumber_.size() + DigitCount(page) + afterNumber_.size() + 4 +
         headingBlock_.size();
}

void PageTop::Write(char* to, std::int64_t page, bool formFeed) const {
  if (formFeed) *to++ = '\f';
  to = Append(to, "\r\n");
  to = Append(to, beforeNumber_);
  // Twenty characters hold any 64-bit integer, sign included, so to_chars cannot fail for want of
  // room.
  to = std::to_chars(to, to + 20, page).ptr;
  to = Append(to, afterNumber_);
  to = Append(to, "\r\n\r\n");
  Append(to, headingBlock_);
}

std::int64_t PageTop::SizeOfPages(std::int64_t pages, bool firstFormFeed) const {
  if (pages <= 0) return 0;
  // Without the form feed and the number's one digit.
  const auto fixed = static_cast<std::int64_t>(Size(1, false) - 1);
  std::int64_t total = pages * fixed + pages - (firstFormFeed ? 0 : 1);
  // Every page number's digits: pages 1-9 one each, 10-99 two each, ...
  std::int64_t low = 1;
  for (std::int64_t digits = 1; low <= pages; ++digits, low *= 10) {
    // The last group ends at `pages`, not at a full 9, 99 or 999. For 120 pages the groups give 9
    // x 1 + 90 x 2 + 21 x 3 = 252 digits.
    const std::int64_t high = low > pages / 10 ? pages : low * 10 - 1;
    total += (high - low + 1) * digits;
  }
  return total;
}

std::string PageTop::TitleLine(std::int64_t page) const {
  return beforeNumber_ + std::to_string(page) + afterNumber_;
}

}  // namespace tputil
