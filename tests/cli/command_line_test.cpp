// The options: what each form means, each refusal, and the exits a script sees.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/command_run.h"

namespace tputil {
namespace {

using Mode = CommandLine::Mode;

// Parses in process through ParseCommandLine, so no run of the program is needed and only the
// parsed fields are judged. Each row gives the arguments and what every compared field must then
// hold, defaults included; an option that leaks into a field it should not touch fails its row.
TEST(CommandLine, TakesEachForm) {
  struct Case {
    std::vector<std::string> arguments;
    Mode mode;
    std::string database;
    std::optional<std::string> output;
    LayoutChoice layout;
    std::vector<ReaderPackage> readers;
    // These last two members carry defaults, so only rows about --deleted or --encoding spell them
    // out. A new member belongs after them with a default of its own, or every row must change.
    bool deleted = false;
    std::optional<std::string> encoding = {};
  };
  // An empty {} for the output means no --output was given. LayoutChoice::kSas is expected
  // wherever --layout is absent, even in modes that have no use for it. A reader named twice is
  // kept once, in order of first mention: r, pspp, r gives kR, kPspp. In the last row the first
  // "--" ends the options and the second is the database's name.
  const Case cases[] = {
      {{}, Mode::kMenu, "", {}, LayoutChoice::kSas, {}},
      {{"STAFF.DBF"}, Mode::kMenu, "STAFF.DBF", {}, LayoutChoice::kSas, {}},
      {{"--help"}, Mode::kHelp, "", {}, LayoutChoice::kSas, {}},
      {{"-h"}, Mode::kHelp, "", {}, LayoutChoice::kSas, {}},
      {{"--version"}, Mode::kVersion, "", {}, LayoutChoice::kSas, {}},
      {{"--sdf", "S.DBF"}, Mode::kSdf, "S.DBF", {}, LayoutChoice::kSas, {}},
      {{"--sdf=S.DBF", "--output=O.TXT", "--layout=dbase"}, Mode::kSdf, "S.DBF", "O.TXT", LayoutChoice::kDbase, {}},
      {{"--output", "O", "--layout", "none", "--sdf", "S.DBF"}, Mode::kSdf, "S.DBF", "O", LayoutChoice::kNone, {}},
      {{"--sdf", "S.DBF", "--reader", "r", "--reader", "pspp", "--reader", "r"},
       Mode::kSdf, "S.DBF", {}, LayoutChoice::kSas, {ReaderPackage::kR, ReaderPackage::kPspp}},
      {{"--structure", "S.DBF"}, Mode::kStructure, "S.DBF", {}, LayoutChoice::kSas, {}},
      {{"--structure", "S.DBF", "--output", "L.TXT"}, Mode::kStructure, "S.DBF", "L.TXT", LayoutChoice::kSas, {}},
      {{"--", "--odd.dbf"}, Mode::kMenu, "--odd.dbf", {}, LayoutChoice::kSas, {}},
      {{"--encoding", "list"}, Mode::kEncodings, "", {}, LayoutChoice::kSas, {}},
      {{"--sdf", "S.DBF", "--encoding=list"}, Mode::kEncodings, "S.DBF", {}, LayoutChoice::kSas, {}},
      {{"--csv", "S.DBF"}, Mode::kCsv, "S.DBF", {}, LayoutChoice::kSas, {}},
      {{"--sav=S.DBF", "--deleted", "--output", "O.sav", "--encoding", "cp850"},
       Mode::kSav, "S.DBF", "O.sav", LayoutChoice::kSas, {}, true, "cp850"},
      {{"--deleted", "--dta", "S.DBF"}, Mode::kDta, "S.DBF", {}, LayoutChoice::kSas, {}, true},
      {{"--xpt", "S.DBF", "--output=X"}, Mode::kXpt, "S.DBF", "X", LayoutChoice::kSas, {}},
      {{"--check", "S.DBF"}, Mode::kCheck, "S.DBF", {}, LayoutChoice::kSas, {}},
      {{"--sdf", "--", "-rf.dbf"}, Mode::kSdf, "-rf.dbf", {}, LayoutChoice::kSas, {}},
      {{"--output", "O", "--structure", "--", "--"}, Mode::kStructure, "--", "O", LayoutChoice::kSas, {}},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine parsed = ParseCommandLine(c.arguments);
    // The comparisons below print only the two values, so the trace is what tells which row
    // failed.
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    // An empty error is the sign of acceptance. This one is an ASSERT because the fields of a
    // refused line would only add noise; it ends the whole test, so later rows go unchecked until
    // the refused one is settled.
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.line.mode, c.mode);
    EXPECT_EQ(parsed.line.database, c.database);
    EXPECT_EQ(parsed.line.output, c.output);
    EXPECT_EQ(parsed.line.layout, c.layout);
    EXPECT_EQ(parsed.line.readers, c.readers);
    EXPECT_EQ(parsed.line.deleted, c.deleted);
    EXPECT_EQ(parsed.line.encoding, c.encoding);
  }
}

// Asks only that there is an error, not which one. A row refused for a second reason would pass
// just as well, so a new row should hold a single fault.
TEST(CommandLine, RefusesWhatItCannotTake) {
  // Many rows are an accepted form with one thing changed: "--encoding cp850" goes with --sav but
  // not with --check, and --deleted goes with --csv but not with --sdf or with a value of its own.
  // The jobs rows cover zero, a number with a letter behind it, and 99999999999, which is past
  // what 32 bits hold.
  const std::vector<std::string> cases[] = {
      {"--bogus"},
      {"-x"},
      {"--sdf"},
      {"--sdf", "--"},
      {"--sdf", "--", ""},
      {"--sdf", "--", "A.DBF", "B.DBF"},
      {"--sdf", "S.DBF", "--output"},
      {"--sdf="},
      {"--sdf", "S.DBF", "--layout", "spss"},
      {"--sdf", "S.DBF", "--reader", "excel"},
      {"--sdf", "S.DBF", "--structure", "T.DBF"},
      {"--sdf", "S.DBF", "T.DBF"},
      {"A.DBF", "B.DBF"},
      {"--output", "O.TXT"},
      {"S.DBF", "--reader", "r"},
      {"--structure", "S.DBF", "--layout", "sas"},
      {"--structure", "S.DBF", "--encoding", "CP850"},
      {"--help", "S.DBF"},
      {"--version=2"},
      {"--sdf", "S.DBF", "--output", "A", "--output", "B"},
      {"--sdf", "S.DBF", "--encoding", "NOSUCH"},
      {"--sdf", "S.DBF", "--encoding", "CP99999"},
      {"--csv"},
      {"--sav", "S.DBF", "--dta", "T.DBF"},
      {"--sdf", "S.DBF", "--deleted"},
      {"--csv", "S.DBF", "--deleted=1"},
      {"--xpt", "S.DBF", "--reader", "r"},
      {"--check", "S.DBF", "--output", "O"},
      {"--check", "S.DBF", "--encoding", "cp850"},
      {"--check", "S.DBF", "--deleted"},
      {"--csv", "S.DBF", "--jobs", "0"},
      {"--csv", "S.DBF", "--jobs", "2x"},
      {"--csv", "S.DBF", "--jobs", "99999999999"},
      {"--sdf", "S.DBF", "--jobs", "2"},
      {"--structure", "S.DBF", "--recursive"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    EXPECT_NE(ParseCommandLine(arguments).error, "") << ::testing::PrintToString(arguments);
  }
}

// What a run of several databases gives each database's own run: every
// option but the databases, the output folder, --jobs and --recursive.
TEST(CommandLine, TheNativeFormsAndTheCheckTakeSeveralDatabases) {
  // The options stand before, between and after the databases, and --output uses its "=" form, so
  // the sorting below cannot depend on position. "-odd.dbf" counts as a database only because "--"
  // comes before it.
  const ParsedCommandLine parsed =
      ParseCommandLine({"--deleted", "--csv", "A.DBF", "data", "--jobs", "3", "--recursive", "--output=out",
                        "--encoding", "cp850", "--", "-odd.dbf"});
  ASSERT_EQ(parsed.error, "");
  // The single database field holds the first of the list, so code that reads one database sees
  // the same value in both forms.
  EXPECT_EQ(parsed.line.database, "A.DBF");
  // Names stay in the order given, and "data" is passed on as written: the parser does not look
  // inside folders.
  EXPECT_EQ(parsed.line.databases, (std::vector<std::string>{"A.DBF", "data", "-odd.dbf"}));
  EXPECT_EQ(parsed.line.jobs, 3u);
  EXPECT_TRUE(parsed.line.recursive);
  EXPECT_EQ(parsed.line.modeOption, "--csv");
  // The mode is left out here because modeOption holds it. An option's value follows as an element
  // of its own, ready to be handed on as a separate argument.
  EXPECT_EQ(parsed.line.perDatabaseOptions, (std::vector<std::string>{"--deleted", "--encoding", "cp850"}));
  EXPECT_EQ(ParseCommandLine({"--check", "A.DBF", "B.DBF"}).error, "");
  // --sdf still takes a single database, and the message names the second one, the first that is
  // too many.
  EXPECT_EQ(ParseCommandLine({"--sdf", "A.DBF", "B.DBF"}).error, "more than one database: B.DBF");
}

TEST(CommandLine, HelpAndVersionGoToStandardOutput) {
  const auto help = testing::RunTputil({"--help"});
  EXPECT_EQ(help.status, 0);
  // rfind with position 0 can match only at the start, so this checks that the usage opens the
  // output.
  EXPECT_EQ(help.output.rfind("usage: tputil", 0), 0u) << help.output;
  EXPECT_EQ(help.errors, "");
  const auto version = testing::RunTputil({"--version"});
  EXPECT_EQ(version.status, 0);
  // Compared whole, so a change of the program's version has to be made here too.
  EXPECT_EQ(version.output, "tputil 1.30\n");
}

// Ties the printed list to the parser: a name that is listed but not accepted fails here.
TEST(CommandLine, EncodingListNamesEveryCodePageAnEncodingTakes) {
  const auto list = testing::RunTputil({"--encoding", "list"});
  ASSERT_EQ(list.status, 0) << list.errors;
  // The two names are sought as neighbours, which pins their order as well as their presence.
  // Below, UTF-8 needs a line end on both sides, so a longer name that contains it does not count.
  EXPECT_NE(list.output.find("CP437\nCP737\n"), std::string::npos) << list.output;
  EXPECT_NE(list.output.find("\nUTF-8\n"), std::string::npos) << list.output;
  std::istringstream names(list.output);
  // Every line is fed back as an encoding, so a heading, a note or a blank line added to the list
  // would fail as an unknown name.
  for (std::string name; std::getline(names, name);) {
    EXPECT_EQ(ParseCommandLine({"--sdf", "S.DBF", "--encoding", name}).error, "") << name;
  }
}

TEST(CommandLine, AnOptionRefusedPrintsTheUsageOnStandardErrorAndExits2) {
  // One row each for an unknown option, an option without its value and a value that is not among
  // the choices; all must end the same way.
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--bogus"}, {"--sdf"}, {"--sdf", "S.DBF", "--layout", "x"}}) {
    const auto run = testing::RunTputil(arguments);
    EXPECT_EQ(run.status, 2) << ::testing::PrintToString(arguments);
    // Standard output stays empty, so a script that captures it never takes the usage for a
    // result.
    EXPECT_EQ(run.output, "");
    EXPECT_NE(run.errors.find("usage: tputil"), std::string::npos) << run.errors;
  }
}

}  // namespace
}  // namespace tputil
