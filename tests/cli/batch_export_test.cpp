// Batch work from the command line against the menu's own output files,
// byte for byte, and its failure exits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "cli/sdf_batch.h"
#include "support/command_run.h"
#include "support/dbf_builder.h"
#include "support/demo_databases.h"
#include "support/manual_clock.h"
#include "support/program_run.h"
#include "support/real_selection.h"
#include "support/temp_dir.h"

namespace tputil {
namespace {

namespace fs = std::filesystem;
using testing::RunTputil;
using testing::TempDir;

// A file that cannot be opened fails the test without stopping it and reads as empty, so two
// missing files would compare equal but still be reported.
std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each database under the same name in two folders: one for the menu, one
// for the command line.
struct TwoFolders {
  // Declared first because menu and batch are built from its path, and members are initialised in
  // the order they are declared.
  TempDir root;
  fs::path menu = root.path() / "menu";
  fs::path batch = root.path() / "batch";
  std::vector<std::string> names;

  // Fills the menu folder first and copies the named files from there, so that both sides start
  // from the same bytes. copy_file throws when its target exists, so a real database may not share
  // its name with a demo one.
  TwoFolders() {
    fs::create_directories(menu);
    fs::create_directories(batch);
    testing::WriteDemoDatabases(menu);
    names = testing::DemoDatabaseNames();
    for (const fs::path& real : testing::RealDatabases(testing::RealSelection())) {
      fs::copy_file(real, menu / real.filename());
      names.push_back(real.filename().string());
    }
    for (const std::string& name : names) fs::copy_file(menu / name, batch / name);
  }
};

// The menu run in `folder` on `database`, handed over so that it opens at once.
void RunMenu(const fs::path& folder, const std::string& database, const std::string& keys) {
  // The working directory belongs to the whole process. It is put back before the assertion below,
  // which returns from this function when it fails and would otherwise leave later runs in the
  // wrong folder. `folder` has to be absolute, since it is used again after the change.
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  // The unnamed stream is closed at the end of this statement, so the name is on disk before the
  // menu starts.
  std::ofstream(folder / "pass.ace", std::ios::binary) << database << "\r\n";
  const auto run = testing::RunScript(keys);
  fs::current_path(previous);
  ASSERT_EQ(run.outcome.status, 0) << database << ": " << run.outcome.report;
}

// Expects success, with the database's name as the second argument: the check of the messages
// below relies on that place. A failed assertion ends this helper, not the test that called it.
void RunBatch(const fs::path& folder, const std::vector<std::string>& arguments) {
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  const auto run = RunTputil(arguments);
  fs::current_path(previous);
  ASSERT_EQ(run.status, 0) << ::testing::PrintToString(arguments) << run.errors;
  // What a damaged file's shape is may be said; nothing else.
  std::istringstream lines(run.errors);
  // With a start position of 0, rfind can match only at the beginning of the line, which makes
  // this a prefix test. "CUT.DBF: the last record is cut short..." would pass for CUT.DBF; a line
  // that begins in another way fails.
  for (std::string line; std::getline(lines, line);) {
    EXPECT_EQ(line.rfind(arguments[1] + ": the ", 0), 0u) << line;
  }
}

// The name up to its first dot: "STAFF.DBF" gives "STAFF". Without a dot, find returns npos and
// the whole name is kept.
std::string Stem(const std::string& name) { return name.substr(0, name.find('.')); }

TEST(BatchExport, SdfAndLayoutAreTheMenusByteForByte) {
  TwoFolders folders;
  for (const std::string& name : folders.names) {
    SCOPED_TRACE(name);
    const std::string stem = Stem(name);
    // Choice 2, the default SDF name, a SAS-type description file of the default name.
    RunMenu(folders.menu, name, "2\n\nf\ns\n\n99\n");
    // Neither an output nor a layout is named, so the default names and the default description
    // are under test as well as the bytes.
    RunBatch(folders.batch, {"--sdf", name});
    for (const std::string& file : {stem + ".TXT", stem + ".SAS"}) {
      EXPECT_EQ(Contents(folders.batch / file), Contents(folders.menu / file)) << file;
    }
  }
}

TEST(BatchExport, DbaseLayoutAndNamedOutputAreTheMenus) {
  TwoFolders folders;
  const std::string name = "STAFF.DBF";
  RunMenu(folders.menu, name, "2\nOUT.TXT\nf\nd\nOUT.FMT\n99\n");
  RunBatch(folders.batch, {"--sdf", name, "--output", "OUT.TXT", "--layout", "dbase"});
  for (const std::string file : {"OUT.TXT", "OUT.FMT"}) {
    EXPECT_EQ(Contents(folders.batch / file), Contents(folders.menu / file)) << file;
  }
  // A name not used before in this folder, so that the OUT.FMT of the run above cannot be taken
  // for a description written by this one.
  RunBatch(folders.batch, {"--sdf", name, "--output", "BARE.TXT", "--layout", "none"});
  EXPECT_TRUE(fs::exists(folders.batch / "BARE.TXT"));
  EXPECT_FALSE(fs::exists(folders.batch / "BARE.SAS"));
  EXPECT_FALSE(fs::exists(folders.batch / "BARE.FMT"));
}

// LIST.TXT is used again for every database, so from the second one on an old listing has to be
// replaced. If both sides appended instead, the files would still agree, but standard output,
// which holds a single listing, would not.
TEST(BatchExport, StructureIsTheMenusFileCopy) {
  TwoFolders folders;
  for (const std::string& name : folders.names) {
    SCOPED_TRACE(name);
    RunMenu(folders.menu, name, "4\n3\nLIST.TXT\n\n99\n");
    RunBatch(folders.batch, {"--structure", name, "--output", "LIST.TXT"});
    const std::string menu = Contents(folders.menu / "LIST.TXT");
    EXPECT_EQ(Contents(folders.batch / "LIST.TXT"), menu);

    // RunBatch keeps the run's output to itself, so the folder is changed and put back here by
    // hand.
    const fs::path previous = fs::current_path();
    fs::current_path(folders.batch);
    const auto to_stdout = RunTputil({"--structure", name});
    fs::current_path(previous);
    EXPECT_EQ(to_stdout.status, 0);
    EXPECT_EQ(to_stdout.output, menu);
  }
}

// The database and output names are relative and the test changes no folder itself, so it relies
// on the run taking place in the temporary folder.
TEST(BatchExport, ReaderProgramsGoBesideTheSdfFile) {
  TempDir dir;
  testing::WriteDemoDatabases(dir.path());
  fs::create_directories(dir.path() / "out");
  const auto run = RunTputil({"--sdf", "STAFF.DBF", "--output", "out/staff.txt", "--reader", "pspp", "--reader", "r",
                              "--reader", "stata", "--reader", "sas"});
  ASSERT_EQ(run.status, 0) << run.errors;
  // The default layout description is written beside the reader programs. It holds the name
  // staff.SAS, and the SAS reader program goes to staff_read.sas, so the two do not collide.
  for (const char* file : {"out/staff.txt", "out/staff.SAS", "out/staff.sps", "out/staff.R", "out/staff.dct",
                           "out/staff_read.sas"}) {
    EXPECT_TRUE(dir.Exists(file)) << file;
  }
  // Each opens the SDF file from its own folder.
  EXPECT_NE(dir.Read("out/staff.sps").find("/NAME='staff.txt'"), std::string::npos);
  // The quotes enclose the bare name: "out/staff.txt" in the program would fail here, as it would
  // not be found from within out.
  EXPECT_NE(dir.Read("out/staff.R").find("\"staff.txt\""), std::string::npos);
}

// Calls the export inside the test process, not through the binary, because that is how a clock
// with a fixed day can be handed in. The expected text then stays the same whatever day the test
// runs.
TEST(BatchExport, AReaderProgramIsDatedByTheProgramsClock) {
  TempDir dir;
  testing::WriteDemoDatabases(dir.path());
  CommandLine line;
  line.mode = CommandLine::Mode::kSdf;
  line.database = dir / "STAFF.DBF";
  line.output = dir / "staff.txt";
  line.readers = {ReaderPackage::kPspp};
  testing::ManualClock clock;
  clock.set_today({1991, 11, 29});
  ASSERT_EQ(tputil::RunSdfExport(line, clock), 0);
  EXPECT_NE(dir.Read("staff.sps").find(", written 1991-11-29.\n"), std::string::npos) << dir.Read("staff.sps");
}

TEST(BatchExport, AReaderProgramReadsTheCodePageTheDatabaseNames) {
  TempDir dir;
  testing::DbfBuilder cyrillic;
  cyrillic.AddField("NAME", 'C', 10);
  cyrillic.AddRecord({"\x8f\xa5\xe2\xe0"});
  // Has to be set before WriteTo, which puts it in the file. The run gives no --encoding, so the
  // CP866 expected below has to come from the database itself.
  cyrillic.languageDriver = 0x26;
  cyrillic.WriteTo(dir / "RU.DBF");
  const auto run = RunTputil({"--sdf", "RU.DBF", "--output", "ru.txt", "--reader", "pspp"});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(dir.Read("ru.sps").find("ENCODING='CP866'"), std::string::npos) << dir.Read("ru.sps");
}

// OK.DBF of three records, and CUT.DBF, the same cut inside its third.
void WriteTruncated(const TempDir& dir) {
  testing::DbfBuilder staff;
  staff.AddField("NAME", 'C', 10);
  staff.AddField("PAY", 'N', 8, 2);
  for (const char* name : {"Smith", "Jones", "Brown"}) staff.AddRecord({name, "1234.50"});
  staff.WriteTo(dir / "OK.DBF");
  // A record takes 19 bytes: the deletion mark, 10 for NAME and 8 for PAY. The cut keeps five of
  // the third one, the mark and "Brow". It is set after OK.DBF is written, since the same builder
  // would otherwise cut that file too.
  staff.truncateTo = staff.RecordOffset(3) + 5;
  staff.WriteTo(dir / "CUT.DBF");
}

TEST(BatchExport, AFailureIsOneLineOnStandardErrorAndExit1) {
  struct Case {
    std::vector<std::string> arguments;
    std::string says;  // in the line on standard error
  };
  // An empty `says` marks a run that must succeed and print nothing on standard error. The other
  // texts are compared as the start of the line, after "tputil: ". The ok.dbf case needs a file
  // system that tells it from OK.DBF.
  const Case cases[] = {
      {{"--sdf", "NONE.DBF"}, "NONE.DBF: file not found"},
      {{"--structure", "NONE.DBF"}, "NONE.DBF: file not found"},
      {{"--sdf", "JUNK.DBF"}, "JUNK.DBF: no dBase file (first byte 0x6E); not read"},
      {{"--csv", "OLD.DBF"}, "OLD.DBF: a dBase II file (version byte 0x02); not read"},
      {{"--structure", "OLD.DBF"}, "OLD.DBF: a dBase II file (version byte 0x02); not read"},
      {{"--sdf", "."}, ".: is a folder, not a database"},
      {{"--sdf", "ok.dbf"}, "ok.dbf: file not found"},
      {{"--sdf", "OK.DBF", "--output", "OK.DBF/OUT.TXT"}, "OK.DBF/OUT.TXT: path not found"},
      {{"--structure", "OK.DBF", "--output", "OK.DBF/L.TXT"}, "OK.DBF/L.TXT: path not found"},
      // Without a layout, which would be /dev/full.SAS beside it.
      {{"--sdf", "OK.DBF", "--output", "/dev/full", "--layout", "none"}, "/dev/full: disk full"},
      {{"--sdf", "CUT.DBF", "--output", "CUT.DBF"}, "CUT.DBF: is the database being read; nothing written"},
      {{"--sdf", "OK.DBF", "--output", "X.TXT", "--reader", "sas", "--encoding", "utf8"}, ""},
      {{"--sdf", "OK.DBF", "--encoding", "list"}, ""},
      // A file cut off inside its header: no record can be read from it.
      {{"--sdf", "HEAD.DBF", "--layout", "none"},
       "HEAD.DBF: a dBase III file (version byte 0x03) whose header runs past the end of the file; not read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    // A new folder for every case, so that what one run writes cannot decide how the next one
    // ends.
    TempDir dir;
    WriteTruncated(dir);
    // The first byte is the letter n, 0x6E, which is the value the message is expected to name.
    dir.Write("JUNK.DBF", "not a database at all, but long enough to hold a block");
    // 40 bytes hold the 32 of the fixed header and 8 of the first field's descriptor. The version
    // byte is still 0x03, so the file is known as dBase III before its header is found to be too
    // short.
    dir.Write("HEAD.DBF", dir.Read("OK.DBF").substr(0, 40));
    const std::string database = Contents(dir / "CUT.DBF");
    // Differs from CUT.DBF in the version byte alone, so the refusal has to rest on that byte.
    std::string other = database;
    other[0] = '\x02';
    dir.Write("OLD.DBF", other);
    const auto run = RunTputil(c.arguments);
    if (c.says.empty()) {
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.errors, "") << "nothing but failures goes to standard error";
      continue;
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors.rfind("tputil: " + c.says, 0), 0u) << run.errors;
    // The prefix test above would accept further lines, so the single line feed is checked on its
    // own.
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    EXPECT_EQ(run.errors.find("at place"), std::string::npos) << "a person reads no place number: " << run.errors;
    EXPECT_EQ(Contents(dir / "CUT.DBF"), database) << "the database was changed";
  }
}

TEST(BatchExport, OutputIntoAPipeWhoseReaderQuitsEndsQuietlyAsFiltersDo) {
  TempDir dir;
  testing::DbfBuilder big;
  // A record is 51 bytes with its deletion mark, so 200000 of them make over 10 million, far more
  // than a pipe holds. The program is therefore still writing when its reader quits.
  big.AddField("NAME", 'C', 50);
  for (int record = 0; record < 200000; ++record) big.AddRecord({"Smith"});
  big.WriteTo(dir / "BIG.DBF");
  // Also when the program's parent leaves SIGPIPE ignored, and for the
  // native files, which a thread of their own writes.
  for (const char* form : {"--sdf BIG.DBF --layout none", "--csv BIG.DBF", "--sav BIG.DBF"}) {
    // An ignored signal stays ignored in the programs a shell starts. In the second form a write
    // to the closed pipe fails with EPIPE where in the first it raises SIGPIPE, and both have to
    // end alike.
    for (const char* pipe : {"", "trap '' PIPE; "}) {
      SCOPED_TRACE(std::string(pipe) + form);
      const auto run =
          testing::RunCommand({"sh", "-c",
                               std::string(pipe) + "{ " TPUTIL_BINARY " " + form +
                                   " --output /dev/stdout 2>errors.txt; echo $? >status.txt; } | head -c 1 "
                                   ">/dev/null"});
      // This is the status of head, the last command of the pipeline. The program's own is in
      // status.txt, written by the echo inside the braces.
      ASSERT_EQ(run.status, 0);
      // 128 + 13, the status a shell gives for a program ended by SIGPIPE.
      EXPECT_EQ(dir.Read("status.txt"), "141\n");
      EXPECT_EQ(dir.Read("errors.txt"), "");
    }
  }
}

// A file cut short is read as far as it goes, and said to be: the whole
// records are written, the one cut short is not, and no temporary is left.
TEST(BatchExport, ATruncatedDatabaseIsWrittenAsFarAsItGoesAndSaidSo) {
  TempDir dir;
  WriteTruncated(dir);
  // An older export under the default output name: the comparison below fails if it is kept or
  // added to.
  dir.Write("CUT.TXT", "an earlier export\r\n");
  const auto run = RunTputil({"--sdf", "CUT.DBF", "--reader", "r"});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors, "CUT.DBF: the last record is cut short after 5 bytes of 19; it is left out\n");
  // NAME is filled up to 10 characters and PAY set to the right in 8, hence six blanks between
  // "Smith" and "1234.50". The deletion mark is not written.
  EXPECT_EQ(dir.Read("CUT.TXT"), "Smith      1234.50\r\nJones      1234.50\r\n");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename());
  // A directory is listed in no particular order, so the names are sorted first. Comparing the
  // full list is what shows a temporary file left behind.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"CUT.DBF", "CUT.R", "CUT.SAS", "CUT.TXT", "OK.DBF"}));
}

// Every file under `folder`, links as their targets' names, with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    // Asked before is_regular_file, which follows links: a link to a file would otherwise be noted
    // by its contents, and its replacement by a plain copy would go unseen.
    if (entry.is_symlink()) {
      files[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      files[name] = Contents(entry.path());
    } else {
      files[name] = "folder";
    }
  }
  return files;
}

TEST(BatchExport, ARefusedRunChangesNoFile) {
  struct Case {
    std::vector<std::string> arguments;
    std::string says;  // the whole line on standard error
  };
  // The database is reached here by a symbolic link, a hard link and roundabout paths, so
  // comparing names as text would not be enough. In the x.SAS case no output is named: the default
  // description has the database's own name.
  const Case cases[] = {
      {{"--sdf", "OK.DBF", "--output", "people.R", "--reader", "r"},
       "people.R: would be written twice, as the R program and as the output; nothing written"},
      {{"--sdf", "OK.DBF", "--output", "keep.SAS"},
       "keep.SAS: would be written twice, as the layout description and as the output; nothing written"},
      {{"--sdf", "OK.DBF", "--output", "keep.sps", "--reader", "sas", "--reader", "pspp"},
       "keep.sps: would be written twice, as the PSPP program and as the output; nothing written"},
      {{"--sdf", "x.SAS"}, "x.SAS: is the database being read; nothing written"},
      {{"--sdf", "OK.DBF", "--output", "sub"}, "sub: is a folder; nothing written"},
      {{"--sdf", "OK.DBF", "--output", "link.txt"}, "link.txt: is the database being read; nothing written"},
      {{"--sdf", "OK.DBF", "--output", "hard.txt"}, "hard.txt: is the database being read; nothing written"},
      {{"--sdf", "OK.DBF", "--output", "sub/../OK.DBF"}, "sub/../OK.DBF: is the database being read; nothing written"},
      {{"--structure", "OK.DBF", "--output", "./OK.DBF"}, "./OK.DBF: is the database being read; nothing written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    TempDir dir;
    WriteTruncated(dir);
    fs::create_directories(dir.path() / "sub");
    fs::copy_file(dir / "OK.DBF", dir / "x.SAS");
    fs::create_symlink("OK.DBF", dir.path() / "link.txt");
    fs::create_hard_link(dir.path() / "OK.DBF", dir.path() / "hard.txt");
    // Files already standing under names the runs would write. A refusal that came after an output
    // was opened would show as lost text.
    for (const char* name : {"people.R", "keep.SAS", "keep.txt", "x.TXT"}) dir.Write(name, "the user's own");
    const auto before = Snapshot(dir.path());
    const auto run = RunTputil(c.arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "tputil: " + c.says + "\n");
    // Equal maps mean that no file was changed, removed or added, so an output begun and left
    // behind fails here too.
    EXPECT_EQ(Snapshot(dir.path()), before);
  }
}

TEST(BatchExport, NamesAreTakenAsWritten) {
  TempDir dir;
  WriteTruncated(dir);
  dir.Write("OUT.TXT", "the user's own");
  // Stands under the very name of the description to be written, and is replaced. OUT.TXT differs
  // from the output in case alone and has to stay, which needs a file system that tells the two
  // apart.
  dir.Write("out.SAS", "the user's own");
  const auto run = RunTputil({"--sdf", "OK.DBF", "--output", "out.txt", "--layout", "sas"});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(dir.Read("OUT.TXT"), "the user's own");
  EXPECT_EQ(dir.Read("out.SAS").substr(0, 4), "NAME");
  EXPECT_EQ(dir.Read("out.txt").substr(0, 5), "Smith");
}

TEST(StartUp, ADatabaseNamedOnTheCommandLineOpensAsAHandedOverOne) {
  TempDir dir;
  testing::WriteDemoDatabases(dir.path());
  // Names another database than the command line does, to show which one wins: STAFF.DBF opens.
  dir.Write("pass.ace", "CUSTOMER.DBF\r\n");
  const auto run = testing::RunScript("99\n", {}, "STAFF.DBF");
  ASSERT_FALSE(run.screens.empty());
  EXPECT_EQ(run.RowOf(0, 1).substr(0, 9), "STAFF.DBF");
  EXPECT_EQ(run.screens[0].find("Enter dBase III file"), std::string::npos);
  EXPECT_FALSE(dir.Exists("pass.ace")) << "the hand-over file is taken as usual";

  // The first run has taken pass.ace away, so no handed-over name can step in for the missing
  // database.
  const auto missing = testing::RunScript("99\n", {}, "NOPE.DBF");
  ASSERT_FALSE(missing.pauses.empty());
  EXPECT_NE(missing.pauses.back().find("No dBASE III file found named:NOPE.DBF"), std::string::npos);
  EXPECT_EQ(missing.RowOf(0, 1).substr(0, 18), "NO DATABASE IN USE");
}

}  // namespace
}  // namespace tputil

// What the command line and the files hold is shown in the one line, never
// obeyed by the terminal.
TEST(BatchExport, ControlBytesInAMessageAreShownNotSent) {
  tputil::testing::TempDir dir;
  // S.DBF is not created, yet the exit is 2 and not the 1 of a missing file: the bad option is
  // refused before the database is looked for.
  const auto parse = tputil::testing::RunTputil({"--csv", "S.DBF", "--encoding", "x\n\x1b[2J"});
  EXPECT_EQ(parse.status, 2);
  // Just the first line is compared. A line feed sent as it is would end that line early and fail
  // the test.
  EXPECT_EQ(parse.errors.substr(0, parse.errors.find('\n')),
            "tputil: --encoding x\\x0a\\x1b[2J is no code page tputil knows (--encoding list names them)");
  const auto missing = tputil::testing::RunTputil({"--sdf", "NO\x1b[2J.DBF"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.errors, "tputil: NO\\x1b[2J.DBF: file not found\n");
}

namespace tputil {
namespace {

// No batch output may be the memo file beside the database, nor may standard
// output be sent into the database or its memo file.
TEST(BatchExport, TheMemoFileAndARedirectionIntoTheDatabaseAreRefused) {
  testing::TempDir dir;
  testing::DbfBuilder notes;
  notes.AddField("NAME", 'C', 10);
  notes.AddField("NOTE", 'M', 10);
  notes.AddRecord({"Smith", "1"});
  notes.version = 0x83;
  notes.WriteTo(dir / "NOTES.DBF");
  // The name is in lower case beside NOTES.DBF, so the memo file has to be found although the case
  // of its name differs.
  dir.Write("notes.dbt", std::string(1024, 'm'));
  const std::string database = dir.Read("NOTES.DBF");
  struct Case {
    std::string command;
    int status;
    std::string says;
  };
  // The redirections append, because with a single > the shell would empty the file before the
  // program started. The refusal under --check exits with 4, the others with 1.
  const Case cases[] = {
      {"--sdf NOTES.DBF --output notes.dbt --layout none", 1,
       "tputil: notes.dbt: is the memo file of the database; nothing written\n"},
      {"--structure NOTES.DBF --output ./notes.dbt", 1,
       "tputil: ./notes.dbt: is the memo file of the database; nothing written\n"},
      {"--structure NOTES.DBF >> NOTES.DBF", 1,
       "tputil: standard output: is the database being read; nothing written\n"},
      {"--check NOTES.DBF >> notes.dbt", 4,
       "tputil: standard output: is the memo file of the database; nothing written\n"},
      {"--csv NOTES.DBF --output /dev/stdout >> NOTES.DBF", 1,
       "tputil: standard output: is the database being read; nothing written\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Run through a shell because the redirections are part of the command.
    const auto run = testing::RunCommand({"sh", "-c", std::string(TPUTIL_BINARY " ") + c.command});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.errors, c.says);
    EXPECT_EQ(dir.Read("NOTES.DBF"), database);
    EXPECT_EQ(dir.Read("notes.dbt"), std::string(1024, 'm'));
  }
}

}  // namespace
}  // namespace tputil
