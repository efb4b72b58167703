#include "report/report_body.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "report/report_fixture.h"
#include "support/scripted_console.h"
#include "support/temp_dir.h"

namespace tputil {
namespace {

using testing::DbfBuilder;
using testing::OpenForReport;
using testing::ReportLines;
using testing::ScriptedConsole;
using testing::TempDir;

using Lines = std::vector<std::string>;

// A file report into OUT.TXT of every field, one part at width 80, no extras.
ReportSettings FileReport(const Database& database) {
  ReportSettings settings;
  settings.destination = ReportSettings::kFile;
  settings.outputFileName = "OUT.TXT";
  for (int i = 1; i <= database.state.fieldCount; ++i) settings.selectedFields.push_back(i);
  return settings;
}

std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// The title line of a one-part report: `title` padded to width - 20, the date, the page.
std::string TitleLine(const std::string& title, int width, int page) {
  return Padded(title, static_cast<std::size_t>(width - 20)) + "06-15-2026 page:" + std::to_string(page);
}

struct Report {
  TempDir dir;
  ScriptedConsole run;
  Database database;

  explicit Report(const DbfBuilder& builder) : database(OpenForReport(run.console, builder, "SALES.DBF")) {
    run.console.files().OpenOutput(Channel::kOutput, "OUT.TXT", 0);
  }
  Lines Print(ReportSettings& settings, const MatchCriterion& criterion = {}) {
    TextOutputFile* file = settings.destination == ReportSettings::kFile
                               ? &run.console.files().Output(Channel::kOutput, 0)
                               : nullptr;
    PrintReportBody(run.console, run.recovery, run.console.files().Blocks(Channel::kDatabase, 0), file, database,
                    settings, criterion);
    run.console.files().Close(Channel::kOutput);
    return ReportLines(dir.Read("OUT.TXT"));
  }
};

TEST(ReportBody, APageWithRecordNumbersAndHeadings) {
  DbfBuilder sales;
  sales.AddField("CITY", 'C', 8);
  sales.AddField("AMOUNT", 'N', 6, 2);
  sales.AddRecord({"Leeds", "12.50"});
  sales.AddRecord({"York", "3.00"});
  Report report(sales);
  ReportSettings settings = FileReport(report.database);
  settings.reportWidth = 60;
  settings.withRecordNumber = true;
  settings.withHeadings = true;
  settings.title = "Sales";
  const Lines lines = report.Print(settings);
  EXPECT_EQ(lines, (Lines{"", TitleLine("Sales", 60, 1), "", "RECORD CITY     AMOUNT ", "------ -------- ------ ",
                          " 1     Leeds     12.50 ", " 2     York       3.00 ", "\f"}));
  EXPECT_EQ(lines[1].size(), 57u);
  EXPECT_EQ(settings.pageNumber, 2);
  // The progress below what was on the screen, the counter on row 25.
  EXPECT_EQ(report.run.Row(2), "Press Esc to end printing");
  EXPECT_EQ(report.run.Row(3), "");
  EXPECT_EQ(report.run.console.screen().RowBytes(25),
            Padded("Printing record # 2  of  2  records.    ", 80));
}

TEST(ReportBody, AFullPageIsFollowedByItsPageTopAtOnce) {
  DbfBuilder sales;
  sales.AddField("N", 'N', 2);
  for (int i = 1; i <= 10; ++i) sales.AddRecord({std::to_string(i)});
  Report report(sales);
  ReportSettings settings = FileReport(report.database);
  settings.recordsPerPage = 5;
  Lines expected = {"", TitleLine("", 80, 1), ""};
  for (int i = 1; i <= 10; ++i) {
    expected.push_back(Padded(std::string(i < 10 ? " " : "") + std::to_string(i), 3));
    if (i % 5 == 0) {
      expected.insert(expected.end(), {"\f", TitleLine("", 80, i / 5 + 1), ""});
    }
  }
  expected.push_back("\f");
  EXPECT_EQ(report.Print(settings), expected);
}

TEST(ReportBody, PartsEachGetTheirOwnPagesAndNumbers) {
  DbfBuilder sales;
  sales.AddField("REGION", 'C', 30);
  sales.AddField("PRODUCT", 'C', 30);
  sales.AddField("CODENUMBER", 'C', 9);
  sales.AddRecord({"North", "Desk lamp", "A12"});
  sales.AddRecord({"South", "Stapler", "B3"});
  Report report(sales);
  ReportSettings settings = FileReport(report.database);
  settings.reportWidth = 40;
  settings.withHeadings = true;
  settings.topOfForm = true;
  settings.recordsPerPage = 1;
  settings.title = "A title longer than fifteen";
  const std::string title = "A title longer 06-15-2026 pg:";
  Lines expected;
  for (const auto& [part, heading, values] :
       {std::tuple{"1", Lines{Padded("REGION", 31)}, Lines{"North", "South"}},
        std::tuple{"2", Lines{Padded("PRODUCT", 31)}, Lines{"Desk lamp", "Stapler"}},
        std::tuple{"3", Lines{"CODENUMBE ", "R         "}, Lines{"A12", "B3"}}}) {
    const std::size_t width = heading[0].size() - 1;
    // Each part opens with a form feed, its page numbers from 1 again, and
    // ends with the page top that follows its last full page.
    for (int page = 1; page <= 3; ++page) {
      expected.insert(expected.end(), {"\f", title + std::to_string(page) + ",pt:" + part, ""});
      expected.insert(expected.end(), heading.begin(), heading.end());
      expected.push_back(std::string(width, '-') + " ");
      if (page < 3) expected.push_back(Padded(values[static_cast<std::size_t>(page - 1)], width + 1));
    }
  }
  expected.push_back("\f");
  EXPECT_EQ(report.Print(settings), expected);
  const std::string screen = report.run.Screen();
  for (const char* part : {"Printing part  2  of  3\nPress Esc to end printing\n",
                           "Printing part  3  of  3\nPress Esc to end printing\n"}) {
    EXPECT_NE(screen.find(part), std::string::npos) << part;
  }
}

TEST(ReportBody, DeletedAndUnmatchedRecordsAreNeitherPrintedNorCounted) {
  DbfBuilder sales;
  sales.AddField("NAME", 'C', 6);
  sales.AddRecord({"Alan"});
  sales.AddRecord({"Albert"}, /*deleted=*/true);
  sales.AddRecord({"Bert"});
  sales.AddRecord({"alice"});
  sales.AddRecord({"Brian"});
  Report report(sales);
  ReportSettings settings = FileReport(report.database);
  settings.withRecordNumber = true;
  settings.recordsPerPage = 2;
  MatchCriterion criterion = ParseMatchCriterion("al*", 1, 0);
  const Lines lines = report.Print(settings, criterion);
  EXPECT_EQ(lines, (Lines{"", TitleLine("", 80, 1), "", " 1     Alan   ", " 4     alice  ", "\f",
                          TitleLine("", 80, 2), "", "\f"}));
  EXPECT_EQ(report.run.Row(25), "Printing record # 4  of  5  records.");
  // The current record is the last one read.
  EXPECT_EQ(report.database.record.number, 5);
}

TEST(ReportBody, EscStopsBeforeTheRecordAtHandAndWithoutTheFormFeed) {
  DbfBuilder sales;
  sales.AddField("NAME", 'C', 6);
  for (int i = 1; i <= 2000; ++i) sales.AddRecord({"R" + std::to_string(i)});
  Report report(sales);
  // Time passes as records are written, so the keyboard is looked at now and then.
  report.run.clock.set_step(std::chrono::milliseconds(1));
  report.run.backend.OnPoll([&](int poll) {
    if (poll == 1) report.run.backend.Type("x");  // any other key is dropped
    if (poll == 3) report.run.backend.Press(CharacterKey(keys::kEscape));
  });
  ReportSettings settings = FileReport(report.database);
  settings.withRecordNumber = true;
  settings.recordsPerPage = 9999;
  const Lines lines = report.Print(settings);
  ASSERT_GT(lines.size(), 4u);
  ASSERT_LT(lines.size(), 2003u);
  EXPECT_EQ(report.run.backend.polls(), 3);
  // Records 1 to n, one after the other, and nothing after the last.
  const std::size_t printed = lines.size() - 3;
  for (std::size_t i = 1; i <= printed; ++i) {
    ASSERT_EQ(lines[i + 2], Padded(" " + std::to_string(i), 7) + Padded("R" + std::to_string(i), 7));
  }
  EXPECT_EQ(report.run.Row(25), "Printing record # " + std::to_string(printed) + "  of  2000  records.");
}

TEST(ReportBody, RecordNumbersPastFiveDigitsWidenTheirColumn) {
  DbfBuilder big;
  big.AddField("F", 'C', 1);
  for (int i = 1; i <= 100001; ++i) big.AddRecord({i % 2 ? "x" : "y"});
  Report report(big);
  ReportSettings settings = FileReport(report.database);
  settings.withRecordNumber = true;
  settings.withHeadings = true;
  settings.recordsPerPage = 9999;
  const Lines lines = report.Print(settings);
  EXPECT_EQ(lines[3], "RECORD  F ");
  EXPECT_EQ(lines[4], "------  - ");
  EXPECT_EQ(lines[5], " 1      x ");
  // Record 99,999 is the last of page 11 (9,999 records a page); page tops
  // are 5 lines with the headings.
  const auto line_of = [](std::size_t n) { return 5 + (n - 1) + ((n - 1) / 9999) * 5; };
  EXPECT_EQ(lines[line_of(99999)], " 99999  x ");
  EXPECT_EQ(lines[line_of(100000)], " 100000 y ");
  EXPECT_EQ(lines[line_of(100001)], " 100001 x ");
  EXPECT_EQ(lines.back(), "\f");
  EXPECT_EQ(report.run.Row(25), "Printing record # 100001  of  100001  records.");
}

}  // namespace
}  // namespace tputil
