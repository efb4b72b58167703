// The batch forms on the other forms of the dBase family: a Visual FoxPro
// table with binary numbers, date-times, nulls, a varchar field, a binary
// field and a memo file of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dbf/header_layout.h"
#include "support/command_run.h"
#include "support/dbf_builder.h"
#include "support/temp_dir.h"

namespace tputil {
namespace family_export_test {

// Built from a list of numbers so that zero bytes survive: a string made from a plain literal
// would end at the first one.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string text;
  for (int byte : bytes) text += static_cast<char>(byte);
  return text;
}

// The records are laid out by hand, so their bytes must follow the fields in order and width: one
// deletion mark, then 6+4+8+8+8+5+4+4+1, which makes 49. A field added or resized here needs both
// raw records changed with it.
void WriteFoxTable(const testing::TempDir& dir) {
  namespace flag = dbf_layout::field_flag;
  testing::DbfBuilder fox;
  fox.version = 0x30;
  fox.form = testing::DbfBuilder::Form::kVisual;
  fox.languageDriver = 0x03;
  fox.AddField("NAME", 'C', 6);
  fox.AddField("COUNT", 'I', 4, 0, flag::kNullable);
  fox.AddField("PAY", 'Y', 8);
  fox.AddField("SEEN", 'T', 8);
  fox.AddField("SCORE", 'B', 8, 2);
  fox.AddField("CODE", 'V', 5);
  fox.AddField("PHOTO", 'G', 4);
  fox.AddField("NOTE", 'M', 4);
  fox.AddField("_NullFlags", '0', 1, 0, flag::kSystem);
  // The length is given because the bytes are zeros; they serve as an empty memo pointer and as
  // the value under a null COUNT.
  const std::string none(4, '\0');
  // In field order: COUNT's null bit is bit 0, CODE's length bit bit 1.
  fox.AddRawRecord(
      " Qu\xE9"
      "bec" +
      Bytes({7, 0, 0, 0}) + Bytes({0x10, 0x27, 0, 0, 0, 0, 0, 0}) +
      Bytes({0xfe, 0x6c, 0x25, 0, 0xd8, 0xf9, 0x7a, 0x03}) + Bytes({0, 0, 0, 0, 0, 0, 0x29, 0x40}) +
      std::string("ab\0\0\x02", 5) + none + Bytes({8, 0, 0, 0}) + "\x02");
  // PAY is little-endian and scaled by 10000: these bytes are -123456, so -12.3456. Flag byte 1
  // makes COUNT null, and with bit 1 clear CODE fills all five of its bytes.
  fox.AddRawRecord(" Bob   " + none + Bytes({0xc0, 0x1d, 0xfe, 0xff, 0xff, 0xff, 0xff, 0xff}) + std::string(8, '\0') +
                   Bytes({0, 0, 0, 0, 0, 0, 0x0a, 0xc0}) + "12345" + Bytes({9, 0, 0, 0}) + none + "\x01");
  fox.WriteTo(dir / "FOX.DBF");
  std::string fpt(512, '\0');
  fpt[7] = 64;  // blocks of 64 bytes, big-endian
  // Type 1 and length 9, then the text. It starts at byte 512, which is block 8 of 64 bytes, the
  // number in the first record's NOTE.
  fpt += Bytes({0, 0, 0, 1, 0, 0, 0, 9}) + "fox, memo";
  dir.Write("fox.fpt", fpt);
}

TEST(FamilyExport, AVisualFoxProTableArrivesWithItsTypesNullsAndMemos) {
  testing::TempDir dir;
  WriteFoxTable(dir);
  const auto csv = testing::RunTputil({"--csv", "FOX.DBF"});
  ASSERT_EQ(csv.status, 0) << csv.errors;
  // The first SEEN is day number 2452734, 2003-04-04, and 58391000 milliseconds, 16:13:11. CODE's
  // last byte, 2, is its length, hence "ab"; Bob's SEEN of zeros comes out empty.
  EXPECT_EQ(dir.Read("FOX.csv"),
            "NAME,COUNT,PAY,SEEN,SCORE,CODE,NOTE\r\n"
            "Qu\xC3\xA9"
            "bec,7,1.0000,2003-04-04T16:13:11,12.5,ab,\"fox, memo\"\r\n"
            "Bob,,-12.3456,,-3.25,12345,\r\n");
  EXPECT_EQ(csv.errors,
            "2 records written to FOX.csv, 0 deleted records left out; text read as CP1252 (declared)\n"
            "left out, holding bytes that are no text: PHOTO\n");

  // 584 is 32 bytes, nine fields of 32, an end byte and the 263 bytes Visual FoxPro keeps after
  // it.
  const auto check = testing::RunTputil({"--check", "FOX.DBF"});
  EXPECT_EQ(check.output.substr(0, check.output.find('\n')),
            "FOX.DBF: Visual FoxPro (version byte 0x30), 2 records (the file holds 2), header 584 bytes, "
            "record 49 bytes, code page CP1252 (declared)");
  EXPECT_EQ(check.status, 0) << check.output;

  const auto sdf = testing::RunTputil({"--sdf", "FOX.DBF"});
  EXPECT_EQ(sdf.status, 1);
  EXPECT_EQ(sdf.errors,
            "tputil: FOX.DBF: has fields an SDF file cannot hold: COUNT (I), PAY (Y), SEEN (T), SCORE (B), CODE (V), "
            "PHOTO (G), NOTE (M), _NullFlags (0); --csv, --sav, --dta and --xpt read them\n");
}

TEST(FamilyExport, AMemoFileThatIsNoRegularFileIsSaidToBeNone) {
  testing::TempDir dir;
  testing::DbfBuilder notes;
  notes.version = 0x83;
  notes.AddField("NOTE", 'M', 10);
  notes.AddRecord({"1"});
  notes.WriteTo(dir / "NOTES.DBF");
  // A folder takes the memo file's name, yet the export still has to end with status 0.
  std::filesystem::create_directory(dir / "notes.dbt");
  const auto run = testing::RunTputil({"--csv", "NOTES.DBF"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.errors.find("\nnotes.dbt is not a memo file\n"), std::string::npos) << run.errors;
}

TEST(FamilyExport, AMemoWithNoEndIsCutAndCountedOnceInEveryFormat) {
  testing::TempDir dir;
  testing::DbfBuilder notes;
  notes.version = 0x83;
  notes.AddField("NOTE", 'M', 10);
  for (int i = 0; i < 3; ++i) notes.AddRecord({"1"});
  notes.WriteTo(dir / "LONG.DBF");
  // No 0x1A follows the header block, and the 70000 bytes run past the limit of 65536. The three
  // records share block 1, and each counts as a cut memo.
  dir.Write("LONG.DBT", std::string(512, '\0') + std::string(70000, 'x'));
  for (const char* format : {"--csv", "--dta", "--sav"}) {
    const auto run = testing::RunTputil({format, "LONG.DBF"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.errors.find("\n3 memos cut at 65536 bytes, where no end was found\n"), std::string::npos)
        << format << ": " << run.errors;
  }
}

}  // namespace family_export_test
}  // namespace tputil
