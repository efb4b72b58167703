#include "report/record_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tputil {
namespace {

// The line as it reads: the number column, then each chosen value and a
// blank, CR LF. Whole 16-byte moves and reads spill past a value; what they
// spill must never show, nor may the record be read past its end.
TEST(RecordLine, EveryLayoutReadsAsItsValuesAndBlanks) {
  struct Case {
    const char* what;
    std::vector<int> widths;
    std::vector<int> chosen;
    int numberWidth;
  };
  const Case cases[] = {
      {"narrow fields in order", {1, 2, 3, 1, 5}, {1, 2, 3, 4, 5}, 7},
      {"wide and narrow, no numbers", {40, 1, 17, 16, 33}, {1, 2, 3, 4, 5}, 0},
      {"out of order, the last field first", {3, 20, 1, 9}, {4, 1, 3, 2}, 7},
      {"one field at the record's end", {30, 2}, {2}, 12},
      {"an empty field between", {5, 0, 5}, {1, 2, 3}, 0},
      {"values far apart in the record", {5, 30, 5, 2, 40}, {1, 3, 5, 4}, 7},
      {"a record narrower than one read", {3, 4}, {2, 1}, 7},
  };
  for (const Case& c : cases) {
    FieldTable fields;
    std::string body;
    for (std::size_t i = 0; i < c.widths.size(); ++i) {
      fields.push_back({"F", 'C', c.widths[i], 0, static_cast<std::int64_t>(body.size()) + 1});
      for (int k = 0; k < c.widths[i]; ++k) body += static_cast<char>('a' + (i * 7 + static_cast<std::size_t>(k)) % 26);
    }
    const ReportPart part{1, c.chosen.size()};
    const RecordLine line(fields, c.chosen, part, c.numberWidth, body.size());

    std::string number(RecordNumberColumn::kMostWidth, ' ');
    number.replace(1, 2, "42");
    std::string want = number.substr(0, static_cast<std::size_t>(c.numberWidth));
    for (int f : c.chosen) {
      const FieldEntry& field = fields[static_cast<std::size_t>(f - 1)];
      want += body.substr(static_cast<std::size_t>(field.start - 1), static_cast<std::size_t>(field.width)) + " ";
    }
    want += "\r\n";

    // The body alone on the heap, so that a read past it is caught.
    std::vector<char> record(body.begin(), body.end());
    std::string out(line.size() + RecordLine::kSlack, '#');
    line.Write(out.data(), number.data(), record.data());
    EXPECT_EQ(out.substr(0, line.size()), want) << c.what;
  }
}

}  // namespace
}  // namespace tputil
