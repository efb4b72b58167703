/*
 * Drives the report dialogue with keys queued in advance and checks the screens, the output and
 * the recovery point it leaves. The tests call PrintReport through the Dialogue fixture, except
 * one that runs the whole program to see the screens it waits on. The answers come in a fixed
 * order: destination, file name for a file, records, field and criterion if selected, field list,
 * width, record numbers, headings, title, top of form, page length. A script must answer each
 * question up to an end, an Esc or a failure, so a new question shifts the keys of the later ones.
 */
#include "report/report_dialogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "report/report_fixture.h"
#include "support/hand_over.h"
#include "support/program_run.h"
#include "support/scripted_console.h"
#include "support/temp_dir.h"

namespace tputil {
namespace {

using testing::DbfBuilder;
using testing::kEsc;
using testing::OpenForReport;
using testing::ReportLines;
using testing::RunScript;
using testing::ScriptedConsole;
using testing::TempDir;

// NAME (10), CITY (8) and SALARY (8): three records, the second deleted.
DbfBuilder Staff() {
  DbfBuilder staff;
  staff.AddField("NAME", 'C', 10);
  staff.AddField("CITY", 'C', 8);
  staff.AddField("SALARY", 'N', 8, 2);
  staff.AddRecord({"Smith", "Leeds", "1234.50"});
  staff.AddRecord({"Jones", "York", "99.00"}, /*deleted=*/true);
  staff.AddRecord({"Allen", "Hull", "10.00"});
  return staff;
}

struct Dialogue {
  explicit Dialogue(const DbfBuilder& builder = Staff(), ConsoleOptions options = {})
      : run(std::move(options)), database(OpenForReport(run.console, builder, "STAFF.DBF")) {}

  // Runs the dialogue on `keys` ("\n" Enter); whatever stays open is written out.
  void Run(const std::string& keys) {
    run.backend.Type(keys);
    // Returns only when the dialogue ends, so the keys must already hold all the answers. A
    // Failure passes through here and skips EndFeature.
    PrintReport(run.console, run.recovery, run.settings, database);
    run.console.EndFeature();
  }
  bool Shows(const std::string& text) const { return run.Screen().find(text) != std::string::npos; }

  // Built in this order: the folder that receives STAFF.DBF, the console, then the database opened
  // through that console. Moving a member changes the order, whatever the constructor's list says.
  TempDir dir;
  ScriptedConsole run;
  Database database;
};

TEST(ReportDialogue, TheDestinationScreen) {
  Dialogue dialogue;
  dialogue.run.settings.defaultPath = "C:\\DATA\\";
  dialogue.Run("3\n");
  EXPECT_EQ(dialogue.run.Row(1), "");
  EXPECT_EQ(dialogue.run.Row(2), "Database STAFF.DBF contains  3  records.");
  EXPECT_EQ(dialogue.run.Row(5), "Output to (C:\\DATA\\ assumed):");
  EXPECT_EQ(dialogue.run.Row(6), "1)Printer");
  EXPECT_EQ(dialogue.run.Row(7), "2)File");
  EXPECT_EQ(dialogue.run.Row(8), "3)End this procedure");
  EXPECT_EQ(dialogue.run.Row(9), "Choose:3");
  EXPECT_EQ(dialogue.run.recovery.current(), RecoveryPoint::kGeneral);
}

TEST(ReportDialogue, AnyOtherDestinationDrawsTheScreenAgain) {
  // 3.5 rounds to 4; a number too large for an integer starts the report again.
  for (const char* answer : {"3.5", "x", "", "0", "99999", "-1"}) {
    SCOPED_TRACE(answer);
    Dialogue dialogue;
    dialogue.Run(std::string(answer) + "\n3\n");
    // The prompt is on row 9 again and the refused answer is gone, so the screen was redrawn from
    // the top, without a message or a tone.
    EXPECT_EQ(dialogue.run.Row(9), "Choose:3");
    EXPECT_EQ(dialogue.run.Row(10), "");
    EXPECT_EQ(dialogue.run.backend.bells(), 0);
  }
}

TEST(ReportDialogue, TheFileIsNamedAsTypedOrUnderTheDefaultPath) {
  struct Case {
    const char* answer;
    const char* created;
  };
  // 2.5 rounds to 2, the file.
  for (const Case& c : {Case{"REPORT.LST", "C:/DATA/REPORT.LST"}, Case{"A:REPORT.LST", "A:REPORT.LST"},
                        Case{"SUB\\REPORT.LST", "SUB/REPORT.LST"}, Case{"SUB/REPORT.LST", "SUB/REPORT.LST"}}) {
    SCOPED_TRACE(c.answer);
    Dialogue dialogue;
    for (const char* folder : {"C:/DATA", "SUB"}) std::filesystem::create_directories(dialogue.dir / folder);
    dialogue.run.settings.defaultPath = "C:\\DATA\\";
    // A bare name goes under the default path, its backslashes turned into slashes; a name with a
    // drive or a separator of either kind is used without that path.
    dialogue.Run("2.5\n" + std::string(c.answer) + "\n3\n");
    // Ended at the record choice: the file stays behind, empty.
    ASSERT_TRUE(dialogue.dir.Exists(c.created));
    EXPECT_EQ(dialogue.dir.Read(c.created), "");
  }
}

TEST(ReportDialogue, AFileThatCannotBeCreatedIsReportedAndTheMenuFollows) {
  // A missing folder, the database that is already open, and no name at all.
  for (const char* name : {"/nodir/OUT.TXT", "STAFF.DBF", ""}) {
    SCOPED_TRACE(name);
    Dialogue dialogue;
    dialogue.Run("2\n" + std::string(name) + "\n");
    EXPECT_EQ(dialogue.run.Row(12), "");
    EXPECT_EQ(dialogue.run.Row(13), "****ERROR  COULD NOT OPEN FILE...");
    EXPECT_EQ(dialogue.run.backend.bells(), 1);
    EXPECT_EQ(dialogue.run.clock.slept(), std::chrono::milliseconds(4000));
    ASSERT_EQ(dialogue.run.clock.paused_screens().size(), 1u);
    EXPECT_EQ(dialogue.run.recovery.current(), RecoveryPoint::kGeneral);
    // Opening a file for output may empty it, so the refusal must come before STAFF.DBF is
    // touched.
    EXPECT_EQ(dialogue.dir.Read("STAFF.DBF"), Staff().Build());
  }
}

TEST(ReportDialogue, TheFieldListTakesNumbersAndAll) {
  DbfBuilder eleven;
  for (int i = 1; i <= 11; ++i) eleven.AddField("F" + std::to_string(i), 'C', i);
  struct Case {
    const char* answer;
    std::vector<const char*> shown;  // rows 6 on of the confirmation screen; none when refused
  };
  // Order and repeats are kept, empty items skipped and leading zeros ignored. ALL counts only in
  // wholly upper or wholly lower case and without a blank after it.
  const Case cases[] = {
      {"3,1,3", {" 3 )F3              1 )F1", " 3 )F3"}},
      {"1,,2,", {" 1 )F1              2 )F2"}},
      {"00011", {" 11 )F11"}},
      {"ALL",
       {" 1 )F1              2 )F2", " 3 )F3              4 )F4", " 5 )F5              6 )F6",
        " 7 )F7              8 )F8", " 9 )F9              10 )F10", " 11 )F11"}},
      {"all", {" 1 )F1              2 )F2"}},
      {"All", {}},
      {"aLL", {}},
      {"ALL ", {}},
      {"0,99", {}},
      {"1, 2", {}},
      {"1.5", {}},
      {"-1", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Dialogue dialogue(eleven);
    // Accepted lists go on to the width, where Esc ends; a refused one is
    // asked for again, where an empty answer ends.
    dialogue.Run(std::string("2\nOUT.TXT\n1\n") + c.answer + "\n" + (c.shown.empty() ? "\n" : kEsc));
    if (c.shown.empty()) {
      std::string typed = c.answer;
      // The screen text has no blanks at a row's end, so the one typed in "ALL " cannot be found
      // there.
      typed.erase(typed.find_last_not_of(' ') + 1);
      EXPECT_TRUE(dialogue.Shows("ENTER:" + typed + "\n\nError in selection, please try again\n\n\n"
                                 "Enter the numbers of the fields to\noutput (ie 1,3,2,5,4) or ALL\nENTER:\n"));
      continue;
    }
    EXPECT_EQ(dialogue.run.Row(1), "Output the following fields");
    for (std::size_t i = 0; i < c.shown.size(); ++i) EXPECT_EQ(dialogue.run.Row(6 + static_cast<int>(i)), c.shown[i]);
  }
}

TEST(ReportDialogue, TheConfirmationGivesTheTotalWidth) {
  Dialogue dialogue;
  dialogue.Run(std::string("1\n1\n3,1,3\n") + kEsc);
  // Each field takes its width and one blank, repeats included: 9 + 11 + 9 = 29.
  EXPECT_EQ(dialogue.run.Row(4), "The total width needed to output these fields is  29");
}

// The screens the whole program waits on, from the main menu's choice 3.
TEST(ReportDialogue, TheRecordChoiceAndFieldScreens) {
  TempDir dir;
  testing::HandOverDatabase(dir, Staff());
  // Selected records, field 2 and al* lead to the field list, where Esc and Enter end the
  // dialogue; 99 then leaves the main menu.
  const auto run = RunScript(std::string("3\n2\nOUT.TXT\n2\n2\nal*\n") + kEsc + "\n99\n");
  // The first screen that holds the text; an empty one, which fails the comparison, when none
  // does.
  const auto screen_with = [&](const std::string& text) {
    for (const std::string& screen : run.screens) {
      if (screen.find(text) != std::string::npos) return screen;
    }
    return std::string();
  };
  // Whole screens are compared: the 7 rows written here and 18 empty ones make 25, and the counts
  // below follow the same sum.
  EXPECT_EQ(screen_with("Choose which records"),
            "\nChoose which records to output:\n\n1)All Records\n2)Selected Records\n3)End this procedure\nChoose :\n" +
                std::string(18, '\n'));
  EXPECT_EQ(screen_with("Fields are :"), "\nThere are  3  records in DB STAFF.DBF\n\n\n\nFields are :\n"
                                         " 1 ) NAME           2 ) CITY\n 3 ) SALARY\nChoose field to match (by number):\n" +
                                             std::string(16, '\n'));
  EXPECT_EQ(screen_with("MATCH FOR FIELD"),
            "Please choose matching criteria:\n\nMATCH FOR FIELD :CITY\n\n\nCase is ignored.\n\nExamples:\n\n"
            "1st letter(s): Al* - matches Alan, Albert...\nExact:     Allen - matches Allen or ALLEN\n"
            "Key:       [al] - Matches Allen,pale ...\n\nEnter MATCH Criteria...\n:\n" +
                std::string(10, '\n'));
  EXPECT_EQ(screen_with("OUTPUT TO A FILE"),
            "There are  3  records in DB STAFF.DBF\n\n\nOUTPUT TO A FILE\n 1 )NAME            2 )CITY\n 3 )SALARY\n\n"
            "Enter the numbers of the fields to\noutput (ie 1,3,2,5,4) or ALL\nENTER:\n" +
                std::string(15, '\n'));
  EXPECT_EQ(run.outcome.status, 0);
}

TEST(ReportDialogue, TheAnswersAfterTheFieldsAndTheReportTheyGive) {
  Dialogue dialogue;
  // The yes-or-no questions take a single key without Enter, so yn answers two of them and the n
  // before 60 a third.
  dialogue.Run("2\nOUT.TXT\n1\n1,3\n100\nyn" "Sales by region\n" "n60\n");
  EXPECT_TRUE(dialogue.Shows("Enter width of report (80):100\nDo you wish to include Record Number\n"
                             "as a column (Y/N)YES\n\nInclude Column Headings (Y/N) NO\n\nPlease enter a TITLE\n"
                             "Sales by region\n\nBegin with a Top of Form (Y/N)NO\n\n"
                             "# of records to print per page (55)60\nPress Esc to end printing\n\n"));
  // Width 100 less the 20 kept for date and page leaves 80 for the title. Record 2 is deleted, so
  // the numbers printed are 1 and 3.
  std::string title = "Sales by region";
  title.resize(80, ' ');
  EXPECT_EQ(ReportLines(dialogue.dir.Read("OUT.TXT")),
            (std::vector<std::string>{"", title + "06-15-2026 page:1", "", " 1     Smith       1234.50 ",
                                      " 3     Allen         10.00 ", "\f"}));
  // The file stays open on its channel, written out.
  EXPECT_TRUE(dialogue.run.console.files().IsOpen(Channel::kOutput));
  EXPECT_EQ(dialogue.run.recovery.current(), RecoveryPoint::kGeneral);
}

TEST(ReportDialogue, WidthAndPageLengthAnswers) {
  struct Case {
    const char* width;
    const char* perPage;
    std::size_t titleLength;  // width - 20, the date, " page:" and the page
    std::size_t pageTops;
  };
  // Three records printed, the second being deleted: two lines.
  for (const Case& c : {Case{"", "", 77, 1}, Case{"0", "0", 77, 1}, Case{"12", "1", 37, 3},
                        Case{"256", "000001", 253, 3}, Case{"39", "2", 37, 2}}) {
    SCOPED_TRACE(std::string(c.width) + "/" + c.perPage);
    Dialogue dialogue;
    dialogue.Run(std::string("2\nOUT.TXT\n1\n1\n") + c.width + "\nnn\nn" + c.perPage + "\n");
    const auto lines = ReportLines(dialogue.dir.Read("OUT.TXT"));
    ASSERT_GE(lines.size(), 2u);
    // No width or 0 means 80: 60 + 10 + 6 + 1 = 77. Widths 12 and 39 both give 37, the length for
    // 40, so smaller widths are raised to that.
    EXPECT_EQ(lines[1].size(), c.titleLength);
    // A form feed follows each full page and one more ends the report: at one record a page 2 + 1
    // = 3, at the default of 55 only the last.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("\f")), static_cast<long>(c.pageTops));
  }
}

TEST(ReportDialogue, EscAtAnyKeyedQuestionGoesBackToTheMenu) {
  // Each script stops one question further: match field, width, record number, headings, top of
  // form, page length. The title is a typed line and gets no Esc here.
  for (const std::string& keys : {std::string("1") + kEsc, std::string("80") + kEsc, std::string("\n") + kEsc,
                                  std::string("\ny") + kEsc, std::string("\nyyTitle\n") + kEsc,
                                  std::string("\nyyTitle\ny12") + kEsc}) {
    SCOPED_TRACE(keys);
    Dialogue dialogue;
    const std::string start = keys[0] == '1' ? "2\nOUT.TXT\n2\n" : "2\nOUT.TXT\n1\n1\n";
    dialogue.Run(start + keys);
    EXPECT_FALSE(dialogue.Shows("Press Esc to end printing"));
    ASSERT_TRUE(dialogue.dir.Exists("OUT.TXT"));
    EXPECT_EQ(dialogue.dir.Read("OUT.TXT"), "");
    EXPECT_EQ(dialogue.run.recovery.current(), RecoveryPoint::kGeneral);
  }
}

TEST(ReportDialogue, AFailedAnswerRestartsAPrinterReportButReachesTheGeneralReportForAFile) {
  struct Case {
    const char* keys;  // after the destination
    FailureCode failure;
  };
  // An unclosed bracket in the criterion, then numbers too large for an integer at the record
  // choice and in the field list.
  for (const Case& c : {Case{"2\n1\n[al\n", FailureCode::kInvalidArgument}, Case{"40000\n", FailureCode::kOverflow},
                        Case{"1\n99999\n", FailureCode::kOverflow}}) {
    SCOPED_TRACE(c.keys);
    {
      Dialogue printer(Staff(), testing::PrinterInto("printer.out"));
      // The added 3 answers the destination screen that the restart brings back. No printing has
      // begun, so printer.out is not created.
      printer.Run(std::string("1\n") + c.keys + "3\n");
      EXPECT_EQ(printer.run.Row(2), "Database STAFF.DBF contains  3  records.");
      EXPECT_EQ(printer.run.Row(9), "Choose:3");
      EXPECT_FALSE(printer.dir.Exists("printer.out"));
    }
    Dialogue file;
    try {
      file.Run(std::string("2\nOUT.TXT\n") + c.keys);
      ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.kind(), c.failure);
      EXPECT_EQ(file.run.recovery.current(), RecoveryPoint::kGeneral);
    }
  }
}

TEST(ReportDialogue, APrinterReportKeepsItsWidthForLaterPrinting) {
  DbfBuilder wide;
  wide.AddField("TEXT", 'C', 140);
  wide.AddRecord({std::string(140, 'w')});
  Dialogue dialogue(wide, testing::PrinterInto("printer.out"));
  // The lone Enters give no title and the default page length. Width 132 lets the printer take 133
  // characters a line, so 141 break into 133 and 8.
  dialogue.Run("1\n1\n1\n132\nnn\nn\n");
  const std::string printed = dialogue.dir.Read("printer.out");
  // The line of 141 characters continues after the 133rd.
  EXPECT_NE(printed.find("\r\n" + std::string(133, 'w') + "\r\n" + std::string(7, 'w') + " \r\n"), std::string::npos);
}

}  // namespace
}  // namespace tputil
