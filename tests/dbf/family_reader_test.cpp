/*
 * Builds dBase-family tables byte by byte, damages some of them, and checks what OpenFamilyTable
 * makes of the result. DbfBuilder produces the bytes, FamilyFile writes them to a temporary
 * directory and opens them, and the tests then look at the opening, the filled table state and the
 * raw field bytes. A table is either refused with a reason or read with a shape, whose differences
 * from a sound file ShapeFindings puts into words. Field values are compared as stored, with their
 * padding, so a wrong offset or record length shows up at once.
 */
#include "dbf/family_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dbf/header_layout.h"
#include "dbf/table_reader.h"
#include "support/dbf_builder.h"
#include "support/temp_dir.h"

namespace tputil {
namespace {

using testing::DbfBuilder;
using testing::TempDir;

// A built file, written out and opened through the family reader.
struct FamilyFile {
  // The order is fixed: the bytes must be on disk before BlockFile opens them, and OpenFamilyTable
  // needs the open file to fill db.
  explicit FamilyFile(const std::string& bytes, FamilyOptions options = {}) {
    dir.Write("FAMILY.DBF", bytes);
    file.emplace(dir / "FAMILY.DBF", 0);
    opening = OpenFamilyTable(*file, db.state, db.fields, options);
  }
  explicit FamilyFile(const DbfBuilder& builder, FamilyOptions options = {}) : FamilyFile(builder.Build(), options) {}

  // Records count from 1 and fields from 0. The result is an owned string because the record
  // buffer it is taken from ends with this call.
  std::string Field(std::int64_t record, std::size_t field) {
    CurrentRecord current;
    ReadRecord(*file, db.state, record, current);
    return std::string(current.Field(db.fields[field]));
  }

  // Declared before the file so that it is destroyed after it. The file is optional because it can
  // only be opened once the constructor has written the bytes.
  TempDir dir;
  std::optional<BlockFile> file;
  Database db;
  TableOpening opening;
};

// The base table of most tests here. A record takes 1 + 6 + 3 = 10 bytes, the first being the
// deletion mark, and the header 32 + 2 * 32 + 1 = 97, so record 2 starts at byte 107. The damage
// cases below rely on these sizes.
DbfBuilder TwoNames() {
  DbfBuilder b;
  b.AddField("NAME", 'C', 6);
  b.AddField("AGE", 'N', 3);
  b.AddRecord({"Ann", "31"});
  b.AddRecord({"Bob", "42"});
  return b;
}

TEST(FamilyReader, TakesEveryFormOfTheFamilyAndNamesTheOnesItRefuses) {
  struct Case {
    unsigned char version;
    const char* refusal;  // empty when read
  };
  const Case cases[] = {
      {0x03, ""},
      {0x83, ""},
      {0x43, ""},
      {0x63, ""},
      {0x7B, ""},
      {0x8B, ""},
      {0xCB, ""},
      {0xE5, ""},
      {0xF5, ""},
      {0xFB, ""},
      {0x84, ""},
      {0x04, ""},  // level 4 with dBase IV's descriptors, as the header length shows
      {0x02, "a dBase II file (version byte 0x02); not read"},
      {0x05, "no dBase file (first byte 0x05); not read"},
      {0x50, "no dBase file (first byte 0x50); not read"},
      {0x00, "no dBase file (first byte 0x00); not read"},
  };
  for (const Case& c : cases) {
    DbfBuilder b = TwoNames();
    b.version = c.version;
    FamilyFile f(b);
    EXPECT_EQ(f.opening.refusal, c.refusal) << int{c.version};
    EXPECT_EQ(f.opening.read, *c.refusal == '\0') << int{c.version};
    if (!f.opening.read) continue;
    EXPECT_EQ(f.db.state.recordCount, 2);
    EXPECT_EQ(f.Field(2, 0), "Bob   ");
    EXPECT_EQ(f.Field(2, 1), " 42");
    // The message is built only when the check fails, so a sound file's empty list of findings is
    // not indexed.
    EXPECT_TRUE(f.opening.shape.Sound()) << ShapeFindings(f.opening.shape)[0];
  }
  // The length is given because the two bytes are the whole file, far short of the 32 a header
  // begins with.
  EXPECT_EQ(FamilyFile(std::string("\x03\x01", 2)).opening.refusal,
            "no dBase file (shorter than a dBase header); not read");
  // A header of 32 bytes ends where the first field descriptor would begin.
  DbfBuilder headless = TwoNames();
  headless.headerLength = 32;
  EXPECT_EQ(FamilyFile(headless).opening.refusal,
            "a dBase III file (version byte 0x03) whose header holds no field list; not read");
  // Byte 90 lies inside the 97-byte header, so the cut falls before the first record.
  DbfBuilder cut = TwoNames();
  cut.truncateTo = 90;
  EXPECT_EQ(FamilyFile(cut).opening.refusal,
            "a dBase III file (version byte 0x03) whose header runs past the end of the file; not read");
}

TEST(FamilyReader, TheMenusReaderStillTakesDbaseIIIAlone) {
  // 0x8B, 0xF5 and 0x04 are versions the family reader accepts for this same table, so the refusal
  // here is LoadTable's own narrower rule.
  for (const unsigned char version : {0x30, 0x8B, 0xF5, 0x04, 0x8C}) {
    DbfBuilder b = TwoNames();
    b.version = version;
    TempDir dir;
    dir.Write("M.DBF", b.Build());
    BlockFile file(dir / "M.DBF", 0);
    Database db;
    EXPECT_FALSE(LoadTable(file, db.state, db.fields)) << int{version};
  }
}

TEST(FamilyReader, VisualFoxProFieldsByTheirOffsetsAndFlags) {
  namespace flag = dbf_layout::field_flag;
  DbfBuilder b;
  b.version = 0x30;
  b.form = DbfBuilder::Form::kVisual;
  b.AddField("CODE", 'C', 4, 0, flag::kBinary);
  b.AddField("COUNT", 'I', 4, 0, flag::kNullable);
  b.AddField("_NullFlags", '0', 1, 0, flag::kSystem);
  // The deletion mark, four bytes of CODE, four of COUNT and one of flags. COUNT needs an explicit
  // length because its zero bytes would end a C string, and it starts at 1 + 4 = 5.
  b.AddRawRecord(std::string(" AB\x01\x02") + std::string("\x07\x00\x00\x00", 4) + "\x01");
  FamilyFile f(b);
  ASSERT_TRUE(f.opening.read) << f.opening.refusal;
  EXPECT_EQ(f.db.state.headerLength, 32 * 4 + 1 + 263);
  ASSERT_EQ(f.db.fields.size(), 3u);
  EXPECT_EQ(f.db.fields[1].start, 5);
  EXPECT_EQ(f.db.fields[1].flags, flag::kNullable);
  EXPECT_EQ(f.db.fields[2].name, "_NullFlags");
  EXPECT_EQ(f.Field(1, 0), std::string("AB\x01\x02"));
  EXPECT_EQ(f.Field(1, 1), std::string("\x07\x00\x00\x00", 4));
  EXPECT_EQ(f.Field(1, 2), "\x01");
  EXPECT_TRUE(f.opening.shape.Sound());
}

TEST(FamilyReader, Level7DescriptorsWithLongNamesAndTheDriverName) {
  DbfBuilder b;
  b.version = 0x04;
  b.form = DbfBuilder::Form::kLevel7;
  b.driverName = "DBWINUS0";
  // The name is exactly 32 characters long, so reading it has to stop at that length and cannot
  // count on a zero byte after it.
  b.AddField("A_NAME_OF_THIRTY_TWO_CHARACTERS_", 'C', 5);
  b.AddField("N", 'N', 4, 1);
  b.AddRecord({"hello", "12.5"});
  FamilyFile f(b);
  ASSERT_TRUE(f.opening.read) << f.opening.refusal;
  EXPECT_EQ(f.opening.facts.form, HeaderForm::kLevel7);
  EXPECT_EQ(f.opening.driverName, "DBWINUS0");
  EXPECT_EQ(f.db.fields[0].name, "A_NAME_OF_THIRTY_TWO_CHARACTERS_");
  EXPECT_EQ(f.db.fields[1].decimals, 1);
  EXPECT_EQ(f.Field(1, 0), "hello");
  EXPECT_EQ(f.Field(1, 1), "12.5");
}

TEST(FamilyReader, TextFieldsWiderThan255BytesCarryTheirHighByteInTheDecimals) {
  DbfBuilder b;
  // The width is 44 + 1 * 256 = 300, and the deletion mark makes the record 301 bytes. The closing
  // y sits in the last byte, so it is seen only if the full width is read.
  b.AddField("LONG", 'C', 44, 1);  // 300 bytes
  b.recordLength = 301;
  b.AddRawRecord(" " + std::string(299, 'x') + "y");
  FamilyFile f(b);
  ASSERT_TRUE(f.opening.read);
  EXPECT_EQ(f.db.fields[0].width, 300);
  EXPECT_EQ(f.Field(1, 0).back(), 'y');
  EXPECT_TRUE(f.opening.shape.Sound());
}

// Damaged files: what is read, and the findings that say so.
TEST(FamilyReader, DamagedFilesAreReadAsFarAsTheyGo) {
  struct Case {
    const char* what;
    // Changes the sound table of TwoNames before it is built. The lambdas capture nothing, which
    // lets them convert to this plain function pointer.
    void (*damage)(DbfBuilder&);
    bool allRecords;
    std::int64_t read;
    // The complete list in order: a finding too many fails the case as surely as one too few.
    std::vector<std::string> findings;
  };
  const Case cases[] = {
      {"count too large",
       [](DbfBuilder& b) { b.recordCount = 12; },
       false,
       2,
       {"the header counts 12 records; the file holds 2, which are read"}},
      {"count of 0",
       [](DbfBuilder& b) { b.recordCount = 0; },
       false,
       0,
       {"the file holds 2 records past the header's count of 0; --all-records reads them"}},
      {"count too small, all asked",
       [](DbfBuilder& b) { b.recordCount = 1; },
       true,
       2,
       {"the header counts 1 record; the file holds 1 more, read as --all-records asks"}},
      {"no end mark", [](DbfBuilder& b) { b.endOfFileMarker = false; }, false, 2, {"the end-of-file mark is missing"}},
      {"trailing bytes",
       [](DbfBuilder& b) {
         // The raw record supplies the end mark itself, followed by the five bytes of " junk". The
         // count is set back to 2 so that this is not taken for a third record, and the builder's
         // own mark is turned off.
         b.AddRawRecord("\x1A junk");
         b.recordCount = 2;
         b.endOfFileMarker = false;
       },
       false,
       2,
       {"5 trailing bytes after the end-of-file mark"}},
      {"last record cut short",
       [](DbfBuilder& b) {
         b.endOfFileMarker = false;
         // Leaves 4 of the 10 bytes of record 2, so only record 1 is whole.
         b.truncateTo = b.RecordOffset(2) + 4;
       },
       false,
       1,
       {"the last record is cut short after 4 bytes of 10; it is left out"}},
      {"no field terminator",
       [](DbfBuilder& b) { b.terminator = DbfBuilder::Terminator::kNone; },
       false,
       2,
       {"the field list has no terminator byte"}},
      {"record length 0",
       [](DbfBuilder& b) { b.recordLength = 0; },
       false,
       2,
       {"the header gives records of 0 bytes, the fields 10; read as records of 10 bytes"}},
      {"record length 65535",
       [](DbfBuilder& b) { b.recordLength = 65535; },
       false,
       2,
       {"the header gives records of 65535 bytes, the fields 10; read as records of 10 bytes"}},
      {"records padded past the fields",
       [](DbfBuilder& b) {
         // Starts afresh because the records need two more bytes than the fields use. Unlike the
         // lengths 0 and 65535 above, the header's 12 is kept: stepping by 10 would put record 2
         // two bytes too early.
         b = DbfBuilder();
         b.AddField("NAME", 'C', 6);
         b.AddField("AGE", 'N', 3);
         b.recordLength = 12;
         b.AddRawRecord(" Ann    31XY");
         b.AddRawRecord(" Bob    42XY");
       },
       false,
       2,
       {"the header gives records of 12 bytes, the fields 10; read as records of 12 bytes"}},
  };
  for (const Case& c : cases) {
    DbfBuilder b = TwoNames();
    c.damage(b);
    FamilyFile f(b, {c.allRecords});
    ASSERT_TRUE(f.opening.read) << c.what << ": " << f.opening.refusal;
    EXPECT_EQ(f.db.state.recordCount, c.read) << c.what;
    EXPECT_EQ(ShapeFindings(f.opening.shape), c.findings) << c.what;
    // Record 2 is fetched only where the case expects it to be read.
    if (c.read >= 2) {
      EXPECT_EQ(f.Field(2, 0), "Bob   ") << c.what;
      EXPECT_EQ(f.Field(2, 1), " 42") << c.what;
    }
  }
}

TEST(FamilyReader, TheHeaderLengthEachFormTakes) {
  EXPECT_EQ(HeaderLengthFor(FactsOfVersion(0x03), 4), 161);
  // Level 7 has a longer fixed part and 48 bytes to a descriptor, where the other forms shown have
  // 32: 68 + 2 * 48 + 1 = 165.
  EXPECT_EQ(HeaderLengthFor(FactsOfVersion(0x8C), 2), 68 + 96 + 1);
  EXPECT_EQ(HeaderLengthFor(FactsOfVersion(0x30), 2), 97 + 263);
  EXPECT_TRUE(HeaderLengthFits(FactsOfVersion(0xF5), 2, 97 + 263));  // a FoxPro 2 writer's room for the backlink
  EXPECT_FALSE(HeaderLengthFits(FactsOfVersion(0x03), 2, 97 + 263));
  EXPECT_FALSE(HeaderLengthFits(FactsOfVersion(0x30), 2, 97));
}

TEST(FamilyReader, AHeaderCountOfZeroOnALargeFileIsCountedAWindowAtATime) {
  DbfBuilder b;
  b.AddField("N", 'N', 7);
  for (int i = 0; i < 300000; ++i) b.AddRecord({std::to_string(i)});
  b.recordCount = 0;
  // The option asks for the records past the header's count, so the number has to come from the
  // file: 300000 records of 8 bytes, about 2.4 MB. Values start at 0 and records at 1, hence
  // 299999 in the last.
  FamilyFile f(b, {true});
  EXPECT_EQ(f.opening.shape.recordsHeld, 300000);
  EXPECT_EQ(f.db.state.recordCount, 300000);
  EXPECT_EQ(f.Field(300000, 0), " 299999");
}

}  // namespace
}  // namespace tputil
