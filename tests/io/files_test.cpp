#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "io/failure.h"
#include "io/file_names.h"
#include "io/file_table.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace tputil {
namespace {

using testing::TempDir;

TEST(FileNames, FindNamesRegardlessOfLetterCase) {
  TempDir dir;
  dir.Write("Data/Sub/SALES.DBF", "x");
  EXPECT_EQ(ResolvePath("data\\sub\\sales.dbf"), "Data/Sub/SALES.DBF");
  EXPECT_EQ(ResolvePath(dir / "DATA/SUB/Sales.Dbf"), dir / "Data/Sub/SALES.DBF");
  // What exists in no case keeps the name as typed, under the folders found.
  EXPECT_EQ(ResolvePath("DATA\\new.txt"), "Data/new.txt");
  EXPECT_EQ(ResolvePath("none/x"), "none/x");
}

TEST(FileNames, MatchWildcardsRegardlessOfLetterCase) {
  EXPECT_TRUE(WildcardMatch("*.DBF", "sales.dbf"));
  EXPECT_TRUE(WildcardMatch("*.DBF", "A.B.DBF"));
  EXPECT_TRUE(WildcardMatch("S?LES.*", "sales.txt"));
  EXPECT_FALSE(WildcardMatch("*.DBF", "sales.dbf.bak"));
  EXPECT_FALSE(WildcardMatch("*.DBF", "dbf"));
  // A "*" in the pattern stays a wildcard where the name has a "*" as well.
  EXPECT_TRUE(WildcardMatch("*.DBF", "*x.DBF"));
  EXPECT_TRUE(WildcardMatch("*)a*b", "aa)a*baabb"));
  TempDir dir;
  dir.Write("*x.dbf", "");
  dir.Write("b.DBF", "");
  dir.Write("a.dbf", "");
  dir.Write("c.txt", "");
  std::filesystem::create_directory(dir.path() / "folder.dbf");
  EXPECT_EQ(MatchingFiles("*.DBF"), (std::vector<std::string>{"*x.dbf", "a.dbf", "b.DBF"}));
  EXPECT_TRUE(MatchingFiles("nowhere\\*.DBF").empty());
}

// The locale variables as given for one test, and back as they were after it.
class Locale {
 public:
  Locale(const char* all, const char* ctype, const char* lang) {
    for (const auto& [variable, value] : {std::pair{"LC_ALL", all}, {"LC_CTYPE", ctype}, {"LANG", lang}}) {
      const char* before = std::getenv(variable);
      saved_.emplace_back(variable, before ? std::optional<std::string>(before) : std::nullopt);
      Set(variable, value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  ~Locale() {
    for (const auto& [variable, value] : saved_) Set(variable, value);
  }

 private:
  static void Set(const std::string& variable, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(variable.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(variable.c_str());
    }
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(FileNames, ShowAndTakeUtf8NamesInPcCharactersUnderAUtf8Locale) {
  TempDir dir;
  dir.Write("M\xc3\xbcller.DBF", "");       // Müller, in UTF-8
  dir.Write("\xe6\x97\xa5\xe6\x9c\xac.DBF", "");  // two characters the PC set lacks
  dir.Write("R\x81.DBF", "");                // not UTF-8: taken byte for byte
  const char* utf8 = "C.UTF-8";
  const std::vector<std::string> converted = {"M\x81ller.DBF", "R\x81.DBF", "??.DBF"};
  const std::vector<std::string> as_stored = {"M\xc3\xbcller.DBF", "R\x81.DBF", "\xe6\x97\xa5\xe6\x9c\xac.DBF"};
  for (auto [all, ctype, lang, utf8_names] : {std::tuple{utf8, "C", "C", true}, {nullptr, "en_US.utf8", "C", true},
                                               {nullptr, nullptr, "de_DE.UTF-8", true}, {"C", utf8, utf8, false},
                                               {nullptr, nullptr, nullptr, false}, {"", "POSIX", utf8, false}}) {
    SCOPED_TRACE(std::string(all ? all : "-") + " " + (ctype ? ctype : "-") + " " + (lang ? lang : "-"));
    Locale locale(all, ctype, lang);
    EXPECT_EQ(MatchingFiles("*.dbf"), utf8_names ? converted : as_stored);
    if (utf8_names) {
      // Every listed name opens as it is shown.
      EXPECT_EQ(ResolvePath("m\x81ller.dbf"), "M\xc3\xbcller.DBF");
      EXPECT_EQ(ResolvePath("??.dbf"), "\xe6\x97\xa5\xe6\x9c\xac.DBF");
    }
    EXPECT_EQ(ResolvePath("r\x81.dbf"), "R\x81.DBF");
    // A new file gets the name typed, in the system's characters.
    EXPECT_EQ(ResolvePath("neu\x81.txt"), utf8_names ? "neu\xc3\xbc.txt" : "neu\x81.txt");
  }
}

TEST(TextFiles, ReadLinesEndedByCrLfOrLfUpToCtrlZ) {
  TempDir dir;
  dir.Write("in.txt", "one\r\ntwo\nthree\r\n\x1a" "after\r\n");
  TextInputFile file("IN.TXT", 1);
  EXPECT_EQ(file.ReadLine(2), "one");
  EXPECT_EQ(file.ReadLine(2), "two");
  EXPECT_EQ(file.ReadLine(2), "three");
  EXPECT_TRUE(file.AtEnd());
  try {
    file.ReadLine(9);
    FAIL();
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), 62);
    EXPECT_EQ(failure.place(), 9);
  }
}

TEST(TextFiles, WriteCrLfAndReportTheDiskFilling) {
  TempDir dir;
  {
    TextOutputFile file("out.txt", 1);
    file.PutLine("a");
    file.Put("b");
    file.TabTo(4);
    file.PutInteger(7);
    file.NewLine();
    file.Close();
  }
  EXPECT_EQ(dir.Read("out.txt"), "a\r\nb   7 \r\n");

  TextOutputFile full("/dev/full", 1);
  full.PutLine("lost");
  try {
    full.Close();
    FAIL();
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), 61);
  }
}

// A write that the file takes only in part leaves the file at the last
// whole line, and what it holds is told: the bytes and the last mark.
TEST(TextFiles, AWriteTakenInPartLeavesTheLastWholeLine) {
  struct Case {
    rlim_t limit;
    std::size_t lines;  // of 10 bytes, the file keeps
  };
  for (const Case c : {Case{1005, 100}, Case{1000, 100}, Case{5, 0}, Case{12345, 1234}}) {
    SCOPED_TRACE(c.limit);
    TempDir dir;
    TextOutputFile file("out.txt", 1);
    std::optional<FailureCode> failure;
    {
      testing::FileSizeLimit limit(c.limit);
      try {
        for (int n = 1; n <= 200000; ++n) {
          std::memcpy(file.Reserve(10), "abcdefgh\r\n", 10);
          file.Commit(10);
          file.Mark(n);
        }
        file.Flush();
      } catch (const Failure& raised) {
        failure = raised.kind();
      }
    }
    EXPECT_EQ(failure, FailureCode::kDiskFull);
    EXPECT_TRUE(file.failed());
    EXPECT_EQ(file.held(), static_cast<std::int64_t>(c.lines * 10));
    EXPECT_EQ(file.heldMark(), static_cast<std::int64_t>(c.lines));
    // Whatever comes next follows the last whole line.
    file.PutLine("end");
    file.Close();
    std::string expected;
    for (std::size_t i = 0; i < c.lines; ++i) expected += "abcdefgh\r\n";
    EXPECT_TRUE(dir.Read("out.txt") == expected + "end\r\n");
  }
}

// Pieces written at an offset arrive one after another, more of them than
// one call to the system takes and empty ones among them; a file that takes
// them only in part says how many bytes it took.
TEST(TextFiles, PiecesWrittenAtAnOffsetArriveInOrder) {
  std::vector<std::string> texts;
  for (int n = 0; n < 3000; ++n) texts.push_back(n % 7 == 0 ? "" : std::to_string(n) + (n % 3 ? "," : ";\r\n"));
  const std::vector<std::string_view> pieces(texts.begin(), texts.end());
  std::string all;
  for (const std::string& text : texts) all += text;
  for (const rlim_t limit : {rlim_t{0}, rlim_t{5000}}) {
    SCOPED_TRACE(limit);
    TempDir dir;
    TextOutputFile file("out.txt", 1);
    file.Put("head");
    file.Flush();
    std::size_t written = 0;
    std::optional<FailureCode> failure;
    {
      std::optional<testing::FileSizeLimit> sizeLimit;
      if (limit > 0) sizeLimit.emplace(limit);
      try {
        file.WriteAt(4, pieces, &written);
      } catch (const Failure& raised) {
        failure = raised.kind();
      }
    }
    file.Close();
    const std::size_t expected = limit > 0 ? limit - 4 : all.size();
    EXPECT_EQ(failure, limit > 0 ? std::optional(FailureCode::kDiskFull) : std::nullopt);
    EXPECT_EQ(written, expected);
    EXPECT_TRUE(dir.Read("out.txt") == "head" + all.substr(0, expected));
  }
}

// Written by a thread of its own, buffers arrive in order, a write too big
// for a buffer after those before it, and a failure still reaches Close.
TEST(TextFiles, WrittenBehindInOrderWithTheDiskFillingReported) {
  TempDir dir;
  std::string expected;
  {
    TextOutputFile file("big.txt", 1);
    file.WriteBehind();
    for (int i = 0; expected.size() < 3 * TextOutputFile::kBufferSize; ++i) {
      const std::string piece = std::to_string(i) + ",";
      file.WriteRaw(piece);
      expected += piece;
    }
    const std::string huge(TextOutputFile::kBufferSize + 5, 'x');
    file.WriteRaw(huge);
    file.WriteRaw("end");
    expected += huge + "end";
    file.Close();
  }
  EXPECT_TRUE(dir.Read("big.txt") == expected);

  TextOutputFile full("/dev/full", 1);
  full.WriteBehind();
  try {
    for (int i = 0; i < 3; ++i) full.WriteRaw(std::string(TextOutputFile::kBufferSize, 'y'));
    full.Close();
    FAIL();
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), 61);
  }
}

TEST(TextFiles, OpeningFailuresCarryTheirCodes) {
  TempDir dir;
  struct Case {
    const char* name;
    int code;
  } cases[] = {{"missing.txt", 53}, {"nofolder/x.txt", 76}, {"", 64}};
  for (const Case& c : cases) {
    try {
      TextInputFile file(c.name, 3);
      ADD_FAILURE() << c.name;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code(), c.code) << c.name;
    }
  }
  try {
    TextOutputFile file("nofolder/x.txt", 3);
    ADD_FAILURE();
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), 76);
  }
}

TEST(FileTable, ClosingAChannelCompletesItsFile) {
  TempDir dir;
  FileTable files;
  files.OpenOutput(Channel::kOutput, "list.txt", 1).PutLine("kept");
  EXPECT_EQ(dir.Read("list.txt"), "");
  files.FlushAll();
  EXPECT_EQ(dir.Read("list.txt"), "kept\r\n");
  files.OpenOutput(Channel::kOutput, "other.txt", 1);  // reusing the channel closes what it held
  EXPECT_TRUE(files.IsOpen(Channel::kOutput));
  files.CloseAll();
  EXPECT_FALSE(files.IsOpen(Channel::kOutput));
  EXPECT_THROW(files.Output(Channel::kOutput, 1), Failure);
}

TEST(FileTable, NeverCreatesAFileOverOneHeldOpen) {
  TempDir dir;
  dir.Write("data/STAFF.DBF", "the database");
  FileTable files;
  files.OpenBlocks(Channel::kDatabase, "data\\STAFF.DBF", 1);
  files.OpenOutput(Channel::kOutput, "out.txt", 1).PutLine("kept");
  for (const char* name : {"DATA/staff.dbf", "./out.txt"}) {
    SCOPED_TRACE(name);
    try {
      files.OpenOutput(Channel::kDescription, name, 7);
      FAIL();
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code(), 75);
      EXPECT_EQ(failure.place(), 7);
    }
  }
  // A channel's own file is closed first, so it may be created again.
  files.OpenOutput(Channel::kOutput, "out.txt", 1).PutLine("again");
  files.CloseAll();
  EXPECT_EQ(dir.Read("data/STAFF.DBF"), "the database");
  EXPECT_EQ(dir.Read("out.txt"), "again\r\n");
}

}  // namespace
}  // namespace tputil
