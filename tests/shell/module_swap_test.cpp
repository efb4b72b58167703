#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/module_swap.h"
#include "support/binary_run.h"
#include "support/binary_session.h"
#include "support/command_run.h"
#include "support/dbf_builder.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "support/text.h"

namespace tputil {
namespace {

using testing::DbfBuilder;
using testing::RunBinary;
using testing::RunScript;
using testing::Shows;
using testing::TempDir;

void WriteTable(const TempDir& dir, const std::string& name) {
  DbfBuilder table;
  table.AddField("NAME", 'C', 10);
  table.AddRecord({"Smith"});
  table.WriteTo(dir / name);
}

void WriteProgram(const TempDir& dir, const std::string& name, const std::string& text, bool executable) {
  dir.Write(name, text);
  ::chmod((dir / name).c_str(), executable ? 0755 : 0644);
}

// The swap screen and the dialogue below it, as the user sees them at the
// question.
void ExpectDialogue(const testing::ProgramRunResult& run, std::size_t screen, const std::string& module) {
  EXPECT_EQ(run.RowOf(screen, 1), "Swapping to " + module + " module...");
  EXPECT_EQ(run.RowOf(screen, 2), "");
  EXPECT_EQ(run.RowOf(screen, 3), "There was an error encountered when attempting to swap modules.");
  EXPECT_EQ(run.RowOf(screen, 4), "The program requested may not be on disk. You may swap disks.");
  EXPECT_EQ(run.RowOf(screen, 5), "");
  EXPECT_EQ(run.RowOf(screen, 6), "Please choose (C)ancel request or (T)ry again :");
}

TEST(ModuleSwap, ASiblingThatCannotStartIsTriedAgainThenCancelled) {
  struct Case {
    const char* sibling;  // the program file in the folder; empty for none
    bool executable;
    const char* choice;
    const char* module;
    const char* cancel;  // the answer that cancels
  };
  const Case cases[] = {
      {"", false, "91", "Murko", "c"},
      {"MURKO", false, "91", "Murko", ""},
      {"Tesk", false, "98", "tesk", "7"},
      {"murfa", true, "93", "murga", "C"},  // another module's file is no help
      {"vimo", true, "96", "vimo", "c"},     // a file the system does not run
  };
  for (const Case& c : cases) {
    for (bool open : {true, false}) {
      SCOPED_TRACE(std::string(c.choice) + (open ? " with a database" : " without one") + ", file " + c.sibling);
      TempDir dir;
      WriteTable(dir, "STAFF.DBF");
      // Only a file that could not run anyway is executable here: a sibling
      // that started would take the place of the test itself.
      if (*c.sibling) WriteProgram(dir, c.sibling, c.executable ? "\x01\x02 no program" : "#!/bin/sh\n", c.executable);
      // Without a database the selection dialogue asks twice before the menu.
      const std::string open_keys = open ? "staff\n" : "\nc\n";
      const std::size_t menu = open ? 1 : 2;
      auto run = RunScript(open_keys + c.choice + "\nTry\n" + c.cancel + "\n99\n");
      ASSERT_GE(run.screens.size(), menu + 4);
      ExpectDialogue(run, menu + 1, c.module);
      ExpectDialogue(run, menu + 2, c.module);
      EXPECT_EQ(run.bells, 2);
      // The restart opens the handed-over database, or asks for one.
      const std::string& restarted = run.screens[menu + 3];
      if (open) {
        EXPECT_EQ(restarted.substr(0, 9), "staff.dbf");
        EXPECT_TRUE(Shows(restarted, "Enter choice :"));
      } else {
        EXPECT_TRUE(Shows(restarted, "Enter dBase III file to use"));
      }
      EXPECT_FALSE(dir.Exists("pass.ace"));
      EXPECT_EQ(run.outcome.status, open ? 0 : 3);
    }
  }
}

TEST(ModuleSwap, WritesNoHandOverFileWithoutADatabase) {
  TempDir dir;
  auto run = RunScript("\nc\n94\n");
  ASSERT_EQ(run.screens.size(), 4u);
  ExpectDialogue(run, 3, "murlo");
  EXPECT_FALSE(dir.Exists("pass.ace"));
}

TEST(ModuleSwap, LeavesTheHandOverFileWhileTheDialogueAsks) {
  TempDir dir;
  dir.Write("tp.ini", "DATA\\\r\n1\r\n");
  std::filesystem::create_directory(dir.path() / "data");
  WriteTable(dir, "data/STAFF.DBF");
  auto run = RunScript("staff\n96\n");
  ASSERT_EQ(run.screens.size(), 3u);
  ExpectDialogue(run, 2, "vimo");
  // Exactly the name as opened, folder and extension included, and CR LF.
  EXPECT_EQ(dir.Read("pass.ace"), "DATA\\staff.dbf\r\n");
}

TEST(ModuleSwap, AHandOverFileThatCannotBeWrittenGoesToTheRecoveryPointInForce) {
  // A full disk: what was written is not left behind for the next start.
  {
    TempDir dir;
    std::filesystem::create_symlink("/dev/full", dir.path() / "pass.ace");
    testing::ScriptedConsole scripted;
    DatabaseState database;
    database.fileName = "STAFF.dbf";
    database.isOpen = true;
    try {
      SwapToModule(scripted.console, scripted.recovery, database, "Murko");
      ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.kind(), FailureCode::kDiskFull);
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir.path() / "pass.ace")));
  }
  // A file that cannot be created, right after a database was opened, when
  // no recovery point is in force: the program ends with its report.
  TempDir dir;
  WriteTable(dir, "STAFF.DBF");
  std::filesystem::create_directory(dir.path() / "pass.ace");
  auto run = RunScript("staff\n91\n");
  EXPECT_EQ(run.outcome.status, 1);
  EXPECT_EQ(run.outcome.report.rfind("tputil: ", 0), 0u);
  EXPECT_NE(run.outcome.report.find("at place 340"), std::string::npos) << run.outcome.report;
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "pass.ace"));
}

TEST(ModuleSwap, ANameTheHandOverFileCannotCarryIsNotHandedOver) {
  // Read back, the hand-over would name "nl", another database; the Ctrl+Z
  // byte ends the file as a line end does.
  for (const std::string& name : {std::string("nl\nx.dbf"), std::string("nl\rx.dbf"), std::string("nl\x1ax.dbf")}) {
    TempDir dir;
    WriteTable(dir, name);
    WriteTable(dir, "nl");
    dir.Write("pass.ace", "nl\r\n");
    WriteProgram(dir, "murko", "#!/bin/sh\ntouch started\n", true);
    const std::string log = dir / "screens.log";
    const auto run = testing::RunCommand({TPUTIL_BINARY, name}, "91\nc\n", {{"TPUTIL_SCREEN_LOG", log}});
    const auto screens = testing::ParseScreenLog(dir.Read("screens.log"));
    EXPECT_FALSE(dir.Exists("started"));
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_TRUE(Shows(screens[1], "There was an error encountered when attempting to swap modules."));
    // Cancelled, the restart asks for a database.
    EXPECT_TRUE(Shows(screens[2], "Enter dBase III file to use"));
    EXPECT_EQ(run.status, 3);
  }
}

// A sibling that records what it was handed and hands back a database of
// its own by starting tputil, which must find the keys left for it.
constexpr const char* kSibling =
    "#!/bin/sh\n"
    "cp pass.ace received\n"
    "pwd -P > folder\n"
    "echo $PPID > parent\n"
    "rm pass.ace\n"
    "printf 'OTHER.DBF\\r\\n' > pass.ace\n"
    "exec \"$TPUTIL_UNDER_TEST\"\n";

TEST(ModuleSwap, HandsOverToASiblingThatHandsBack) {
  // The keys tputil read ahead but did not use go to the tputil the sibling
  // starts, whichever line end they carry.
  for (const std::string enter : {"\n", "\r\n"}) {
    SCOPED_TRACE(enter == "\n" ? "LF" : "CR LF");
    TempDir dir;
    WriteTable(dir, "STAFF.DBF");
    DbfBuilder other;
    other.AddField("CITY", 'C', 12);
    other.AddField("SIZE", 'N', 6);
    other.WriteTo(dir / "OTHER.DBF");
    WriteProgram(dir, "murko", kSibling, true);

    auto run = RunBinary("staff" + enter + "91" + enter + "99" + enter, {{"TPUTIL_UNDER_TEST", TPUTIL_BINARY}});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(dir.Read("received"), "staff.dbf\r\n");
    EXPECT_EQ(dir.Read("folder"), std::filesystem::canonical(dir.path()).string() + "\n");
    // Started in place of tputil, not as its child: the sibling's parent is
    // the process that started tputil.
    EXPECT_EQ(dir.Read("parent"), std::to_string(::getpid()) + "\n");
    EXPECT_FALSE(dir.Exists("pass.ace"));

    // The file name question and the menu, then the menu of the tputil the
    // sibling started, which took 99 as its first answer.
    ASSERT_EQ(run.screens.size(), 3u);
    const std::string& last = run.screens.back();
    EXPECT_EQ(last.substr(0, 9), "OTHER.DBF");
    EXPECT_TRUE(Shows(last, "FIELDS= 2"));
    EXPECT_TRUE(Shows(last, "Enter choice :"));
  }
}

TEST(ModuleSwap, KeysPipedToTheProgramReachTheSiblingsOwnStart) {
  TempDir dir;
  WriteTable(dir, "STAFF.DBF");
  DbfBuilder other;
  other.AddField("CITY", 'C', 12);
  other.WriteTo(dir / "OTHER.DBF");
  WriteProgram(dir, "murko", kSibling, true);
  const std::vector<std::pair<std::string, std::string>> environment = {{"TPUTIL_UNDER_TEST", TPUTIL_BINARY}};
  testing::BinarySession session(environment);
  // All at once, before the program has read any of them.
  session.Type("staff\n91\n99\n");
  const auto run = session.Finish();
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(dir.Read("received"), "staff.dbf\r\n");
  ASSERT_FALSE(run.screens.empty());
  EXPECT_EQ(run.screens.back().substr(0, 9), "OTHER.DBF");
}

}  // namespace
}  // namespace tputil
