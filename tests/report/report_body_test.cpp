#include "report/report_body.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "dbf/record_stretches.h"
#include "report/report_fixture.h"
#include "support/file_size_limit.h"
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

  explicit Report(const DbfBuilder& builder, ConsoleOptions options = {})
      : run(options), database(OpenForReport(run.console, builder, "SALES.DBF")) {
    run.console.files().OpenOutput(Channel::kOutput, "OUT.TXT", 0);
  }
  // The body alone, into OUT.TXT or to the printer; the file stays open.
  void PrintBody(ReportSettings& settings, const MatchCriterion& criterion = {}) {
    TextOutputFile* file = settings.destination == ReportSettings::kFile
                               ? &run.console.files().Output(Channel::kOutput, 0)
                               : nullptr;
    PrintReportBody(run.console, run.recovery, run.console.files().Blocks(Channel::kDatabase, 0), file, database,
                    settings, criterion);
  }
  Lines Print(ReportSettings& settings, const MatchCriterion& criterion = {}) {
    PrintBody(settings, criterion);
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

// Five fields that make three parts at width 40 with record numbers (CODE
// and NAME, CITY and QTY, NOTE) and two without; every 13th record deleted.
// A filler field after them widens the records.
DbfBuilder Stock(int records, int fillerWidth = 0) {
  DbfBuilder stock;
  stock.AddField("CODE", 'C', 6);
  stock.AddField("NAME OF ITEM", 'C', 20);
  stock.AddField("CITY", 'C', 12);
  stock.AddField("QTY", 'N', 5);
  stock.AddField("NOTE", 'C', 14);
  if (fillerWidth > 0) stock.AddField("FILLER", 'C', fillerWidth);
  const char* cities[] = {"Leeds", "York", "Selby", "Lerwick"};
  for (int i = 1; i <= records; ++i) {
    std::vector<std::string> values = {"C" + std::to_string(i), "Item " + std::to_string(i * 7), cities[i % 4],
                                       std::to_string(i % 997), i % 5 ? "" : "see note " + std::to_string(i)};
    if (fillerWidth > 0) values.push_back("f");
    stock.AddRecord(values, /*deleted=*/i % 13 == 0);
  }
  return stock;
}

// A report of Stock's every field at width 40, with record numbers: three parts.
ReportSettings StockReport(const Database& database) {
  ReportSettings settings = FileReport(database);
  settings.reportWidth = 40;
  settings.withRecordNumber = true;
  return settings;
}

// What the walk of several parts side by side writes into a file is what
// the printer gets of the parts one after the other: page numbers of one to
// three digits, full last pages, a criterion, none printed at all.
TEST(ReportBody, PartsFilledSideBySideAreThePartsInTurn) {
  struct Case {
    bool withRecordNumber, withHeadings, topOfForm;
    int recordsPerPage;
    const char* criterion;  // on CITY; "" for every record
    int parts;
  };
  const Case cases[] = {
      {true, true, false, 2, "", 3},   {false, true, true, 7, "", 2},   {true, false, false, 1, "le*", 3},
      {true, true, true, 9999, "", 3}, {true, true, false, 5, "zz*", 3},
  };
  const DbfBuilder stock = Stock(250);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.recordsPerPage) + " a page, criterion " + c.criterion);
    const auto settingsFor = [&](const Database& database) {
      ReportSettings settings = StockReport(database);
      settings.withRecordNumber = c.withRecordNumber;
      settings.withHeadings = c.withHeadings;
      settings.topOfForm = c.topOfForm;
      settings.recordsPerPage = c.recordsPerPage;
      settings.title = "Stock by part";
      return settings;
    };
    const MatchCriterion criterion = *c.criterion ? ParseMatchCriterion(c.criterion, 3, 0) : MatchCriterion{};

    Report file(stock);
    ReportSettings fileSettings = settingsFor(file.database);
    file.Print(fileSettings, criterion);
    const std::string written = file.dir.Read("OUT.TXT");

    Report printer(stock, testing::PrinterInto("printer.out"));
    ReportSettings printerSettings = settingsFor(printer.database);
    printerSettings.destination = ReportSettings::kPrinter;
    printer.run.console.printer().SetWidth(printerSettings.reportWidth + 1);
    printer.PrintBody(printerSettings, criterion);
    printer.run.console.printer().EndJob();

    EXPECT_EQ(written, printer.dir.Read("printer.out"));
    EXPECT_NE(written.find("pt:" + std::to_string(c.parts)), std::string::npos);
    EXPECT_EQ(fileSettings.pageNumber, printerSettings.pageNumber);
    EXPECT_EQ(file.run.Row(25), printer.run.Row(25));
    EXPECT_EQ(file.database.record.number, 250);
  }
}

// The record lines of the first part that `text` holds (a report without headings,
// its record lines `lineSize` long): each record's number; -1 when a line
// is neither a whole first-part line nor part of the first part's page tops.
std::vector<long> FirstPartRecords(const std::string& text, std::size_t lineSize) {
  if (!text.ends_with("\r\n")) return {-1};
  std::vector<long> numbers;
  for (const std::string& line : ReportLines(text)) {
    if (line.empty() || line == "\f" || line.ends_with(",pt:1") || line.find(" page:") != std::string::npos) continue;
    if (line.size() != lineSize) return {-1};
    numbers.push_back(std::stol(line.substr(0, 8)));
  }
  return numbers;
}

// Records 1 to `last` that are not deleted: what the first part should hold.
std::vector<long> KeptUpTo(long last) {
  std::vector<long> numbers;
  for (long n = 1; n <= last; ++n) {
    if (n % 13) numbers.push_back(n);
  }
  return numbers;
}

// What stopped a report: a failure or a signal, neither for Esc.
struct ReportStop {
  std::optional<FailureCode> failure;
  int signal = 0;
};

// The report's body into OUT.TXT, which may grow to `sizeLimit` bytes (0
// for any), then closed.
ReportStop PrintUntilStopped(Report& report, ReportSettings& settings, long sizeLimit) {
  ReportStop stop;
  {
    std::optional<testing::FileSizeLimit> limit;
    if (sizeLimit != 0) limit.emplace(sizeLimit);
    try {
      report.PrintBody(settings);
    } catch (const Failure& raised) {
      stop.failure = raised.kind();
    } catch (const SignalArrived& arrived) {
      stop.signal = arrived.signal;
    }
  }
  report.run.console.files().Close(Channel::kOutput);
  return stop;
}

// Stopped in the middle, a report leaves whole lines of the first part up to the
// record the counter shows, in one part or in several filled side by side:
// Esc, a signal, a database cut under the report, a file that may grow no
// further in the middle or at the last write.
TEST(ReportBody, StoppedInTheMiddleFirstPartHoldsWhatTheCounterShows) {
  // More than one read of the database; at width 40 more than one buffer's
  // worth of the first part and of the second part.
  constexpr int kRecords = 100000;
  struct Case {
    const char* what;
    std::function<void(Report&)> midway;  // in the walk that writes the lines
    long sizeLimit;  // bytes the file may grow to, 0 for any; below 0, short of the whole report by that many
    std::optional<FailureCode> failure;  // none for Esc and a signal
    int signal = 0;
  };
  const DbfBuilder stock = Stock(kRecords);
  const std::size_t cut = stock.RecordOffset(80000) + 7;
  const auto none = [](Report&) {};
  const Case cases[] = {
      {"Esc", [](Report& r) { r.run.backend.Press(CharacterKey(keys::kEscape)); }, 0, std::nullopt},
      // As the terminal raises it when it looks at the keyboard.
      {"SIGTERM", [](Report&) { throw SignalArrived{SIGTERM}; }, 0, std::nullopt, SIGTERM},
      {"a database cut inside record 80,000",
       [cut](Report& r) { std::filesystem::resize_file(r.dir / "SALES.DBF", cut); }, 0, FailureCode::kInputPastEnd},
      {"a file that may not grow past 300,000 bytes", none, 300000, FailureCode::kDiskFull},
      // At width 40 where the second part's stretch begins, the first part still short of it.
      {"a file that may not grow past 2,000,000 bytes", none, 2000000, FailureCode::kDiskFull},
      {"a file that may not take the report's last 10 bytes", none, -10, FailureCode::kDiskFull},
  };
  for (const int width : {40, 132}) {
    // At 40 the record number with CODE and NAME, then CITY and QTY, then NOTE.
    // The record number in 8 columns, for more than 99,999 records.
    const std::size_t lineSize = width == 40 ? 36 : 70;
    // Several parts first count the records, which takes about 800 polls.
    const int midwayPoll = width == 40 ? 1000 : 100;
    const auto settingsFor = [width](const Database& database) {
      ReportSettings settings = StockReport(database);
      settings.reportWidth = width;
      settings.recordsPerPage = 9999;
      return settings;
    };
    std::size_t wholeSize = 0;
    {
      Report whole(stock);
      ReportSettings settings = settingsFor(whole.database);
      whole.Print(settings);
      wholeSize = whole.dir.Read("OUT.TXT").size();
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " at width " + std::to_string(width));
      Report report(stock);
      report.run.clock.set_step(std::chrono::milliseconds(1));
      report.run.backend.OnPoll([&](int poll) {
        if (poll == midwayPoll) c.midway(report);
      });
      ReportSettings settings = settingsFor(report.database);
      const long limit = c.sizeLimit >= 0 ? c.sizeLimit : static_cast<long>(wholeSize) + c.sizeLimit;
      const ReportStop stop = PrintUntilStopped(report, settings, limit);

      EXPECT_EQ(stop.failure, c.failure);
      EXPECT_EQ(stop.signal, c.signal);
      const std::vector<long> numbers = FirstPartRecords(report.dir.Read("OUT.TXT"), lineSize);
      ASSERT_FALSE(numbers.empty());
      const long last = numbers.back();
      EXPECT_EQ(numbers, KeptUpTo(last));
      EXPECT_GT(last, 100);
      if (c.failure == FailureCode::kInputPastEnd) {
        EXPECT_EQ(last, 79999);  // 80,000 is the one cut
      } else if (c.sizeLimit >= 0 || width == 132) {
        EXPECT_LT(last, kRecords);
      }
      EXPECT_EQ(report.run.Row(25), "Printing record # " + std::to_string(last) + "  of  100000  records.");
    }
  }
}

// Another program changes deletion flags while a report of several parts
// prints: the parts no longer hold what was counted for their stretches of
// the file. The report stops as for a failed read, and the file holds part
// 1's whole lines and nothing after them.
TEST(ReportBody, ADatabaseChangedUnderAReportOfSeveralPartsStopsIt) {
  constexpr int kRecords = 100000;
  const DbfBuilder stock = Stock(kRecords);
  for (const bool deleting : {true, false}) {
    SCOPED_TRACE(deleting ? "records deleted: fewer lines than counted" : "records kept: more lines than counted");
    Report report(stock);
    report.run.clock.set_step(std::chrono::milliseconds(1));
    // Well after the count, well before record 90,000 is reached.
    report.run.backend.OnPoll([&](int poll) {
      if (poll != 1000) return;
      std::fstream file(report.dir / "SALES.DBF", std::ios::in | std::ios::out | std::ios::binary);
      for (int n = 90000; n <= kRecords; ++n) {
        if (deleting || n % 13 == 0) {
          file.seekp(static_cast<std::streamoff>(stock.RecordOffset(n)));
          file.put(deleting ? '*' : ' ');
        }
      }
    });
    ReportSettings settings = StockReport(report.database);
    settings.recordsPerPage = 9999;
    std::optional<Failure> failure;
    try {
      report.PrintBody(settings);
    } catch (const Failure& raised) {
      failure = raised;
    }
    report.run.console.files().Close(Channel::kOutput);

    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), FailureCode::kDeviceIoError) << failure->what();
    const std::vector<long> numbers = FirstPartRecords(report.dir.Read("OUT.TXT"), 36);
    ASSERT_FALSE(numbers.empty());
    ASSERT_NE(numbers.front(), -1);
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
    const long last = numbers.back();
    if (deleting) {
      EXPECT_EQ(numbers, KeptUpTo(89998));
    }
    EXPECT_LT(last, kRecords);
    EXPECT_EQ(report.run.Row(25), "Printing record # " + std::to_string(last) + "  of  100000  records.");
  }
}

// Stock with a wide field left out of the report: a file large enough for
// its lines to be made a stretch of records at a time by threads of their own.
DbfBuilder WideStock(int records) { return Stock(records, 150); }

// Runs `body` on a thread bound to one processor, as under taskset: the
// report's threads inherit the binding, so it plans no thread of its own.
void OnOneProcessor(const std::function<void()>& body) {
  std::thread([&] {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    body();
  }).join();
}

// A report whose lines threads make, a stretch of records each, is the
// report one processor makes: page breaks inside stretches and at their
// ends, page numbers of one to six digits, a criterion, none printed at
// all, one part or three.
TEST(ReportBody, PartsMadeByThreadsAreThePartsOfOneThread) {
  if (UsableProcessors() < 2) GTEST_SKIP() << "one processor";
  struct Case {
    bool withHeadings;
    int recordsPerPage;
    const char* criterion;  // on CITY; "" for every record
    int width = 40;         // three parts; 132 for one
  };
  const Case cases[] = {
      {true, 7, ""}, {false, 1, "le*"}, {true, 9999, "zz*"}, {true, 1, "", 132}, {false, 55, "s*", 132}};
  const DbfBuilder stock = WideStock(100000);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.recordsPerPage) + " a page, criterion " + c.criterion + ", width " +
                 std::to_string(c.width));
    const MatchCriterion criterion = *c.criterion ? ParseMatchCriterion(c.criterion, 3, 0) : MatchCriterion{};
    struct Made {
      std::string text;
      std::string counter;
      std::int64_t nextPage = 0;
      std::int64_t record = 0;
    };
    const auto make = [&](bool bound) {
      Report report(stock);
      ReportSettings settings = StockReport(report.database);
      for (int i = 1; i <= 5; ++i) settings.selectedFields[static_cast<std::size_t>(i - 1)] = i;
      settings.selectedFields.resize(5);
      settings.withHeadings = c.withHeadings;
      settings.recordsPerPage = c.recordsPerPage;
      settings.reportWidth = c.width;
      settings.title = "Stock by part";
      const auto print = [&] { report.Print(settings, criterion); };
      bound ? OnOneProcessor(print) : print();
      return Made{report.dir.Read("OUT.TXT"), report.run.Row(25), settings.pageNumber, report.database.record.number};
    };
    const Made one = make(true);
    const Made threads = make(false);
    EXPECT_TRUE(one.text == threads.text);
    EXPECT_EQ(one.text.size(), threads.text.size());
    EXPECT_EQ(one.counter, threads.counter);
    EXPECT_EQ(one.nextPage, threads.nextPage);
    EXPECT_EQ(one.record, threads.record);
    EXPECT_EQ(threads.record, 100000);
  }
}

// The record a stopped report's file ends with: the number at the start of
// its last record line, past the page tops; -1 when it ends inside a line.
long LastRecordLine(const std::string& text) {
  if (!text.ends_with("\r\n")) return -1;
  const Lines lines = ReportLines(text);
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    if (line->empty() || *line == "\f" || line->find(",pt:") != std::string::npos) continue;
    return std::stol(line->substr(0, 8));
  }
  return 0;
}

// Stopped while threads make the lines, the file holds what the parts in
// turn would have printed up to the record the counter shows: the first part's
// whole lines, or when the first part is all written, then the second part's.
TEST(ReportBody, PartsMadeByThreadsStopAsThePartsInTurnStop) {
  if (UsableProcessors() < 2) GTEST_SKIP() << "one processor";
  constexpr int kRecords = 100000;
  const DbfBuilder stock = WideStock(kRecords);
  const std::size_t cut = stock.RecordOffset(80000) + 7;
  struct Case {
    const char* what;
    int poll;  // when `midway` acts
    std::function<void(Report&)> midway;
    long sizeLimit;                      // bytes the file may grow to, 0 for any
    std::optional<FailureCode> failure;  // none for Esc and a signal
    int signal = 0;
  };
  const auto none = [](Report&) {};
  const auto esc = [](Report& r) { r.run.backend.Press(CharacterKey(keys::kEscape)); };
  // The keyboard is looked at between stretches, every fourth one: 10
  // polls while the first part is written, as many while the other parts are.
  const Case cases[] = {
      {"Esc in the first part", 5, esc, 0, std::nullopt},
      {"Esc in the other parts", 15, esc, 0, std::nullopt},
      {"SIGTERM", 15, [](Report&) { throw SignalArrived{SIGTERM}; }, 0, std::nullopt, SIGTERM},
      {"a database cut inside record 80,000 in the first part", 2,
       [cut](Report& r) { std::filesystem::resize_file(r.dir / "SALES.DBF", cut); }, 0, FailureCode::kInputPastEnd},
      {"a database cut inside record 80,000 in the other parts", 12,
       [cut](Report& r) { std::filesystem::resize_file(r.dir / "SALES.DBF", cut); }, 0, FailureCode::kInputPastEnd},
      {"a file that may not grow past 300,000 bytes", 0, none, 300000, FailureCode::kDiskFull},
      {"a file that may not grow past 5,000,000 bytes", 0, none, 5000000, FailureCode::kDiskFull},
  };
  const auto settingsFor = [](const Database& database) {
    ReportSettings settings = StockReport(database);
    settings.selectedFields.resize(5);
    settings.recordsPerPage = 9999;
    return settings;
  };
  std::string whole;
  {
    Report report(stock);
    ReportSettings settings = settingsFor(report.database);
    report.PrintBody(settings);
    report.run.console.files().Close(Channel::kOutput);
    whole = report.dir.Read("OUT.TXT");
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Report report(stock);
    report.run.clock.set_step(std::chrono::milliseconds(1));
    report.run.backend.OnPoll([&](int poll) {
      if (poll == c.poll) c.midway(report);
    });
    ReportSettings settings = settingsFor(report.database);
    const ReportStop stop = PrintUntilStopped(report, settings, c.sizeLimit);

    EXPECT_EQ(stop.failure, c.failure);
    EXPECT_EQ(stop.signal, c.signal);
    const std::string text = report.dir.Read("OUT.TXT");
    EXPECT_TRUE(whole.starts_with(text));
    EXPECT_LT(text.size(), whole.size());
    const long last = LastRecordLine(text);
    EXPECT_GT(last, 100);
    if (c.failure == FailureCode::kInputPastEnd) {
      EXPECT_EQ(last, 79999);  // 80,000 is the one cut
    }
    EXPECT_EQ(report.run.Row(25), "Printing record # " + std::to_string(last) + "  of  100000  records.");
  }
}

}  // namespace
}  // namespace tputil
