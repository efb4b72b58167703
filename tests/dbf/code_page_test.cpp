/*
 * Checks how the encoding of a table's text is settled. Clues come from the header's driver byte,
 * a driver name, a .CPG file or a page the caller gives, and ChooseCodePage ranks them; when none
 * of them speaks, it looks at the stored bytes and asks whether they read as UTF-8. The tests of
 * the choice write real files into a temporary directory and open them with OpenFamilyTable first,
 * because its results supply part of the clues. A page carries its source beside its name, so a
 * declared page can be told from an assumed one.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "dbf/code_page_choice.h"
#include "dbf/family_reader.h"
#include "support/dbf_builder.h"
#include "support/temp_dir.h"

namespace tputil {
namespace {

using testing::DbfBuilder;
using testing::TempDir;

TEST(CodePages, EveryLanguageDriverOfTheFamilyNamesItsPage) {
  const std::pair<unsigned char, const char*> cases[] = {
      {0x01, "CP437"},        {0x02, "CP850"},
      {0x64, "CP852"},        {0x6B, "CP857"},
      {0x67, "CP861"},        {0x66, "CP865"},
      {0x65, "CP866"},        {0x6A, "CP737"},
      {0xC8, "CP1250"},       {0xC9, "CP1251"},
      {0x03, "CP1252"},       {0xCB, "CP1253"},
      {0xCA, "CP1254"},       {0x7D, "CP1255"},
      {0x7E, "CP1256"},       {0x7B, "CP932"},
      {0x7A, "CP936"},        {0x79, "CP949"},
      {0x78, "CP950"},        {0x04, "MACINTOSH"},
      {0x96, "MAC-CYRILLIC"}, {0x97, "MAC-CENTRALEUROPE"},
  };
  for (const auto& [driver, name] : cases) {
    const CodePage page = CodePageOfDriver(driver);
    EXPECT_EQ(page.name, name) << int{driver};
    EXPECT_EQ(page.source, CodePageSource::kDeclared) << int{driver};
  }
  // A driver byte of 0 declares nothing, so its page is marked as assumed.
  EXPECT_EQ(CodePageOfDriver(0x00).source, CodePageSource::kAssumed);
}

TEST(CodePages, NamesOfCpgFilesAndOfLevel7Drivers) {
  // Spelling is loose: case, a trailing line break and the words ANSI or OEM do not matter, and a
  // bare 1252 gains its CP. 88591 splits into ISO-8859 and part 1, while 88599999 fits no part and
  // gives nothing rather than a default page.
  const std::pair<const char*, std::optional<std::string>> cpg[] = {
      {"UTF-8", "UTF-8"},      {"utf8\r\n", "UTF-8"},      {"1252", "CP1252"},           {"ANSI 1251", "CP1251"},
      {"88591", "ISO-8859-1"}, {"8859-15", "ISO-8859-15"}, {"ISO 8859-2", "ISO-8859-2"}, {"OEM 866", "CP866"},
      {"CP850", "CP850"},      {"klingon", std::nullopt},  {"", std::nullopt},           {"88599999", std::nullopt},
  };
  for (const auto& [text, name] : cpg) {
    const std::optional<CodePage> page = CodePageOfCpg(text);
    EXPECT_EQ(page ? std::optional<std::string>(page->name) : std::nullopt, name) << text;
  }
  const std::pair<const char*, std::optional<std::string>> drivers[] = {
      {"DBWINUS0", "CP1252"}, {"DB866RU0", "CP866"}, {"DB437US0", "CP437"}, {"DB999", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& [text, name] : drivers) {
    const std::optional<CodePage> page = CodePageOfDriverName(text);
    EXPECT_EQ(page ? std::optional<std::string>(page->name) : std::nullopt, name) << text;
  }
}

// Writes the table under the same name on each call and leaves the rest of the directory alone, so
// a .CPG file the test wrote earlier still lies beside it.
struct Choice {
  CodePage page;
  CodePage Choose(const TempDir& dir, const DbfBuilder& b, std::optional<std::string> given = std::nullopt) {
    dir.Write("TEXT.DBF", b.Build());
    BlockFile file(dir / "TEXT.DBF", 0);
    Database db;
    // Has to run before the choice: it fills db.state and db.fields, and the driver byte and
    // driver name passed below come from it.
    const TableOpening opening = OpenFamilyTable(file, db.state, db.fields);
    return ChooseCodePage({given, db.state.languageDriver, opening.driverName, dir / "TEXT.DBF"}, file, db.state,
                          db.fields);
  }
};

DbfBuilder Named(std::vector<std::string> names) {
  DbfBuilder b;
  b.AddField("CITY", 'C', 12);
  b.AddField("N", 'N', 3);
  for (const std::string& name : names) b.AddRecord({name, "1"});
  return b;
}

TEST(CodePages, TheChoiceGoesGivenDeclaredCpgLooksLikeUtf8Assumed) {
  TempDir dir;
  Choice c;
  // The literal is split because a hex escape takes in every hex digit that follows: in one piece,
  // the b, e and c of "bec" would become part of the escape.
  const DbfBuilder utf8 =
      Named({"Qu\xC3\xA9"
             "bec",
             "Paris"});
  CodePage page = c.Choose(dir, utf8);
  EXPECT_EQ(page.name, "UTF-8");
  EXPECT_EQ(page.source, CodePageSource::kLooksUtf8);
  EXPECT_EQ(std::string(SourceWords(page.source)), "looks like UTF-8");

  // CP437's "é" is 0x82, which begins no UTF-8 character; plain ASCII says nothing.
  for (const DbfBuilder& other : {Named({"Qu\x82"
                                         "bec",
                                         "\xC3\xA9"}),
                                  Named({"Paris"})}) {
    // One value of the first table is valid UTF-8 and the other is not: a single bad value rules
    // UTF-8 out.
    page = c.Choose(dir, other);
    EXPECT_EQ(page.name, "CP437");
    EXPECT_EQ(page.source, CodePageSource::kAssumed);
  }

  // From here each step adds a stronger clue and leaves the weaker ones in place. The extension's
  // file is named in lower case, unlike TEXT.DBF, and still has to be found.
  dir.Write("text.CPG", "1251\n");
  page = c.Choose(dir, utf8);
  EXPECT_EQ(page.name, "CP1251");
  EXPECT_EQ(page.source, CodePageSource::kCpgFile);

  DbfBuilder declared = utf8;
  declared.languageDriver = 0x02;
  page = c.Choose(dir, declared);
  EXPECT_EQ(page.name, "CP850");
  EXPECT_TRUE(page.fromHeader);

  page = c.Choose(dir, declared, "cp-1252");
  EXPECT_EQ(page.name, "CP1252");
  EXPECT_EQ(page.source, CodePageSource::kGiven);
}

TEST(CodePages, MemoTextCountsAsTextForUtf8) {
  TempDir dir;
  DbfBuilder b;
  b.version = 0x83;
  b.AddField("NAME", 'C', 6);
  b.AddField("NOTE", 'M', 10);
  b.AddRecord({"plain", "1"});
  b.WriteTo(dir / "TEXT.DBF");
  // The first 512-byte block of a dBase III memo file is its header, so the text appended here
  // starts block 1, the number the record's NOTE field holds. The fields themselves are plain
  // ASCII, which leaves the memo as the only evidence of UTF-8.
  std::string dbt(512, '\0');
  dbt +=
      "Pr\xC3\xBC"
      "fung\x1A\x1A";
  dir.Write("TEXT.DBT", dbt);
  BlockFile file(dir / "TEXT.DBF", 0);
  Database db;
  const TableOpening opening = OpenFamilyTable(file, db.state, db.fields);
  const CodePageClues clues{std::nullopt, 0, "", dir / "TEXT.DBF"};
  EXPECT_EQ(ChooseCodePage(clues, file, db.state, db.fields).source, CodePageSource::kAssumed);
  const auto memo = MemoFile::Beside(dir / "TEXT.DBF", opening.facts.memo);
  EXPECT_EQ(ChooseCodePage(clues, file, db.state, db.fields, memo.get()).source, CodePageSource::kLooksUtf8);
}

TEST(CodePages, AUtf8CharacterCutByTheFieldsEndIsNoUtf8) {
  bool seen = false;
  // Two answers come back: the result says that nothing contradicts UTF-8, and the flag says that
  // an upper byte was met at all. ASCII passes without raising the flag.
  EXPECT_TRUE(UpperBytesAreUtf8("abc", seen));
  EXPECT_FALSE(seen);
  EXPECT_TRUE(UpperBytesAreUtf8("\xE2\x82\xAC", seen));
  EXPECT_TRUE(seen);
  for (const char* bad : {"\xE2\x82", "\xC0\xAF", "\xED\xA0\x80", "\xFF"}) {
    EXPECT_FALSE(UpperBytesAreUtf8(bad, seen)) << bad;
  }
  // Past the runs of ASCII skipped a word or four at a time, at every place.
  for (std::size_t at = 0; at < 80; ++at) {
    std::string text(80, 'a');
    text.replace(at, 1, "\xFF");
    EXPECT_FALSE(UpperBytesAreUtf8(text, seen)) << at;
    bool found = false;
    // The pair starts at each offset in turn, so it also falls across the edges of the skipped
    // runs: at 7 it fills bytes 7 and 8, on both sides of an eight-byte boundary.
    EXPECT_TRUE(UpperBytesAreUtf8(std::string(at, 'a') + "\xC3\xA9" + std::string(40, 'b'), found)) << at;
    EXPECT_TRUE(found) << at;
  }
}

// A file of several megabytes is looked at in stretches, side by side where
// there are processors: the choice is the walk's of the whole file, with the
// deciding bytes first, last, or at both ends.
TEST(CodePagesInStretches, ALargeFileChoosesAsAWalkOfItWould) {
  struct Case {
    const char* first;
    const char* last;
    const char* page;
  };
  const Case cases[] = {
      {"plain", "caf\xC3\xA9", "UTF-8"},
      {"caf\xC3\xA9", "\x82t\x82", "CP437"},
      {"\x82t\x82", "caf\xC3\xA9", "CP437"},
      {"plain", "plain", "CP437"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    DbfBuilder b;
    b.AddField("CITY", 'C', 90);
    b.AddField("N", 'N', 3);
    constexpr int kRecords = 48000;  // 4.5 MB
    b.AddRecord({c.first, "1"});
    // Records 2 to 47999 are plain ASCII, so only the first and the last can decide. A record
    // takes 1 + 90 + 3 = 94 bytes, and 48000 of them make 4512000.
    for (int i = 2; i < kRecords; ++i) b.AddRecord({"plain", "1"});
    b.AddRecord({c.last, "1"});
    EXPECT_EQ(Choice().Choose(dir, b).name, c.page) << c.first << " " << c.last;
  }
}

}  // namespace
}  // namespace tputil
