// The lines that open every page of one part, made once per part: the
// title line around its page number, and the heading rows with their
// underline. Each page top is then one block of bytes for a file, or its
// lines for the printer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dbf/database.h"
#include "report/report_layout.h"
#include "report/report_settings.h"

namespace tputil {

class PageTop {
 public:
  // Part `partNumber` of `partCount`; `today` as the clock gives it.
  PageTop(const ReportSettings& settings, const FieldTable& fields, const ReportPart& part, std::size_t partNumber,
          std::size_t partCount, int recordNumberWidth, const std::string& today);

  // The page top of page `page` as written to a file: the form feed when
  // asked for, an empty line, the title line, an empty line, the headings.
  std::size_t Size(std::int64_t page, bool formFeed) const;
  // Writes those Size() bytes at `to`.
  void Write(char* to, std::int64_t page, bool formFeed) const;
  // Size() summed over pages 1 to `pages`, the first with a form feed only
  // when `firstFormFeed`, every later one with one.
  std::int64_t SizeOfPages(std::int64_t pages, bool firstFormFeed) const;

  // The title line of page `page`, without its line end.
  std::string TitleLine(std::int64_t page) const;
  // The heading rows and the underline, each without its line end; none
  // without headings.
  const std::vector<std::string>& headingLines() const { return headingLines_; }

 private:
  std::string beforeNumber_;  // the title, the date, " page:" or " pg:"
  std::string afterNumber_;   // ",pt:" and the part's number, or nothing
  std::vector<std::string> headingLines_;
  std::string headingBlock_;  // the heading lines, each with CR LF
};

}  // namespace tputil
