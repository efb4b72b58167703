/*
 * Checks the arithmetic behind a report's layout without a file or a screen: small field tables go
 * in, and the parts, heading pieces and column widths that come out are compared with fixed
 * answers. A part is a first and last position, counted from 1, in the list of chosen fields.
 * Column headings are built for one such part at a time.
 */
#include "report/report_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tputil {
namespace {

// Character fields laid end to end. The first starts at 1 because byte 0 of a dBASE record is the
// deletion mark.
FieldTable Fields(const std::vector<int>& widths) {
  FieldTable fields;
  std::int64_t start = 1;
  for (int width : widths) {
    fields.push_back({"F" + std::to_string(fields.size() + 1), 'C', width, 0, start});
    start += width;
  }
  return fields;
}

std::vector<int> FirstFields(int count) {
  std::vector<int> numbers;
  for (int i = 1; i <= count; ++i) numbers.push_back(i);
  return numbers;
}

TEST(ReportLayout, FieldsAreCutIntoPartsThatFitTheWidth) {
  struct Case {
    const char* what;
    std::vector<int> widths;
    int reportWidth;
    int recordNumberWidth;
    std::vector<std::pair<std::size_t, std::size_t>> parts;
  };
  // A field takes its width and one blank, after the record-number column. Twelve of 10 with
  // numbers: 7 + 6 * 11 = 73 fits in 80, a seventh makes 84, so the part ends at 6. A field too
  // wide for the report gets a part alone.
  const Case cases[] = {
      {"twelve of 10 with numbers", std::vector<int>(12, 10), 80, 7, {{1, 6}, {7, 12}}},
      {"fourteen of 10 with numbers", std::vector<int>(14, 10), 80, 7, {{1, 6}, {7, 12}, {13, 14}}},
      {"twelve of 10 without", std::vector<int>(12, 10), 80, 0, {{1, 7}, {8, 12}}},
      {"a first field wider than the report", {100, 5, 5}, 80, 0, {{1, 1}, {2, 3}}},
      {"a wide field in the middle", {5, 100, 5}, 80, 7, {{1, 1}, {2, 2}, {3, 3}}},
      {"exactly the width less one", {38}, 40, 0, {{1, 1}}},
      {"one over", {38, 1}, 40, 0, {{1, 1}, {2, 2}}},
      {"a wider record-number column counts", std::vector<int>(6, 10), 80, 9, {{1, 6}}},
      {"a wider record-number column counts", std::vector<int>(7, 10), 80, 10, {{1, 6}, {7, 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto parts = SplitIntoParts(Fields(c.widths), FirstFields(static_cast<int>(c.widths.size())), c.reportWidth,
                                      c.recordNumberWidth);
    std::vector<std::pair<std::size_t, std::size_t>> got;
    for (const ReportPart& part : parts) got.emplace_back(part.first, part.last);
    EXPECT_EQ(got, c.parts);
  }
}

TEST(ReportLayout, HeadingsFoldTheNameIntoTheWidth) {
  struct Case {
    const char* name;
    int width;
    std::vector<std::string> pieces;
  };
  // Five pieces at most: at width 1 the FCITY is dropped. A cut falls after the last blank within
  // the width, so 6 gives "AB CD " where 5 gives "AB ".
  const Case cases[] = {
      {"NAMEOFCITY", 3, {"NAM", "EOF", "CIT", "Y"}},
      {"NAMEOFCITY", 10, {"NAMEOFCITY"}},
      {"NAMEOFCITY", 11, {"NAMEOFCITY"}},
      {"NAMEOFCITY", 2, {"NA", "ME", "OF", "CI", "TY"}},
      {"NAMEOFCITY", 1, {"N", "A", "M", "E", "O"}},
      // A blank within the width ends its piece and stays on it.
      {"AB CD EF", 5, {"AB ", "CD ", "EF"}},
      {"AB CD EF", 6, {"AB CD ", "EF"}},
      {"AB CD EF", 3, {"AB ", "CD ", "EF"}},
      {"", 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.width));
    EXPECT_EQ(HeadingPieces(c.name, c.width), c.pieces);
  }
}

TEST(ReportLayout, TheTallestHeadingOfThePartGivesTheRowCount) {
  FieldTable fields = Fields({3, 10, 2});
  fields[0].name = "NAMEOFCITY";
  fields[1].name = "NAMEOFCITY";
  fields[2].name = "AB";
  // Parts count positions in this list, not field numbers: {3, 3} is field 2, whose ten letters
  // fit in one row.
  const std::vector<int> chosen = {3, 1, 2, 1};
  EXPECT_EQ(BuildColumnHeadings(fields, chosen, {1, 4}).headingRowCount, 4);
  EXPECT_EQ(BuildColumnHeadings(fields, chosen, {3, 3}).headingRowCount, 1);
  // A field chosen twice has its pieces made once.
  EXPECT_EQ(BuildColumnHeadings(fields, chosen, {2, 4}).pieces[1], (std::vector<std::string>{"NAM", "EOF", "CIT", "Y"}));
}

TEST(ReportLayout, TheRecordNumberColumnGrowsPastFiveDigits) {
  // Digits plus two, with five digits as the least: 4294967295 has ten, hence 12.
  EXPECT_EQ(RecordNumberWidth(0), 7);
  EXPECT_EQ(RecordNumberWidth(99999), 7);
  EXPECT_EQ(RecordNumberWidth(100000), 8);
  EXPECT_EQ(RecordNumberWidth(4294967295), 12);
}

}  // namespace
}  // namespace tputil
