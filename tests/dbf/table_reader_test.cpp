/*
 * Builds dBase files in memory, writes them to a temporary folder and checks what the table reader
 * makes of them. LoadTable takes the header and field descriptors, ComputeFieldLayout then settles
 * where fields and records lie, and ReadRecord fetches records by number from 1. Most expectations
 * compare a record with the same stretch of the built bytes, so the arithmetic is checked against
 * the file itself. Other tests cover refused files, odd headers and files cut short.
 */
#include "dbf/table_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "io/failure.h"
#include "dbf/places.h"
#include "support/dbf_builder.h"
#include "support/temp_dir.h"

namespace tputil {
namespace {

using testing::DbfBuilder;
using testing::TempDir;

// A built file, written out, opened and loaded the way the program opens a
// database; the layout is computed when the table is accepted.
struct LoadedFile {
  // The file must be on disk before it is opened, hence the optional that is filled in the body. A
  // refused table gets no layout, so callers check accepted before they read records.
  explicit LoadedFile(const DbfBuilder& builder, Database before = {}) : bytes(builder.Build()), db(std::move(before)) {
    dir.Write("TEST.DBF", bytes);
    file.emplace(dir / "TEST.DBF", 0);
    accepted = LoadTable(*file, db.state, db.fields);
    if (accepted) ComputeFieldLayout(db.state, db.fields);
  }

  CurrentRecord Read(std::int64_t number) {
    CurrentRecord record;
    ReadRecord(*file, db.state, number, record);
    return record;
  }

  // The failure reading record `number` raises, if any.
  std::optional<Failure> FailureReading(std::int64_t number) {
    // Only a Failure becomes a result; another exception would escape to the test framework. An
    // empty result means the record was read.
    try {
      Read(number);
    } catch (const Failure& failure) {
      return failure;
    }
    return std::nullopt;
  }

  // `length` bytes of the file from byte `offset` (from 0).
  std::string Bytes(std::int64_t offset, std::int64_t length) const {
    // A range that runs over the end comes back shorter, and an offset beyond the end throws
    // std::out_of_range.
    return bytes.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
  }

  // Declared ahead of file, so it is destroyed after it and the folder object outlives the block
  // file opened inside it.
  TempDir dir;
  std::string bytes;
  std::optional<BlockFile> file;
  Database db;
  bool accepted = false;
};

// Fields of the given widths, named F1, F2, ..., with `records` records whose
// values differ from record to record and field to field.
DbfBuilder WithWidths(const std::vector<int>& widths, int records) {
  DbfBuilder builder;
  for (std::size_t k = 0; k < widths.size(); ++k) builder.AddField("F" + std::to_string(k + 1), 'C', widths[k]);
  for (int n = 1; n <= records; ++n) {
    std::vector<std::string> values;
    for (std::size_t k = 0; k < widths.size(); ++k) {
      // The letter moves by 7 per record and by 1 per field, so a read that lands on a
      // neighbouring record or field shows. Record 1 has 'h' in its first field, record 2 has 'o'.
      const auto fill = static_cast<char>('a' + (n * 7 + static_cast<int>(k)) % 26);
      // The number in front makes each value longer than its field, so the stored text fills the
      // width with no padding. Tests that check file sizes rely on the builder cutting it.
      values.push_back(std::to_string(n) + std::string(static_cast<std::size_t>(widths[k]), fill));
    }
    builder.AddRecord(values, n % 3 == 0);
  }
  return builder;
}

TEST(TableReader, LaysOutThreeFieldsOfTenFiveAndEightBytes) {
  DbfBuilder builder;
  builder.AddField("NAME", 'C', 10);
  builder.AddField("AGE", 'N', 5);
  builder.AddField("JOINED", 'D', 8);
  builder.AddRecord({"Smith", "34", "19870612"});
  builder.AddRecord({"Okonkwo", "41", "19910301"}, true);
  builder.AddRecord({"Lee", "29", "19950923"});
  LoadedFile loaded(builder);
  ASSERT_TRUE(loaded.accepted);

  const DatabaseState& state = loaded.db.state;
  EXPECT_EQ(state.recordCount, 3);
  // One 32-byte header block, three 32-byte descriptors and the terminator: 32 + 96 + 1 = 129.
  EXPECT_EQ(state.headerLength, 129);
  EXPECT_EQ(state.headerRecordWidth, 24);
  EXPECT_EQ(state.fieldCount, 3);
  EXPECT_EQ(state.estimatedFileLength, 3 * 24 + 129 + 1);
  EXPECT_EQ(state.recordWidth, 24);
  // The base is the estimated length less the records plus 32: 202 - 3 * 24 + 32 = 162. With a
  // consistent header that is the header length plus 33.
  EXPECT_EQ(state.readBase, 162);

  // Starts count from the deletion flag at offset 0, so the first field starts at 1, the next at 1
  // + 10 = 11 and the last at 11 + 5 = 16.
  struct Expected {
    const char* name;
    char type;
    int width;
    std::int64_t start;
  } expected[] = {{"NAME", 'C', 10, 1}, {"AGE", 'N', 5, 11}, {"JOINED", 'D', 8, 16}};
  ASSERT_EQ(loaded.db.fields.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    const FieldEntry& field = loaded.db.fields[k];
    EXPECT_EQ(field.name, expected[k].name);
    EXPECT_EQ(field.type, expected[k].type);
    EXPECT_EQ(field.width, expected[k].width);
    EXPECT_EQ(field.decimals, 0);
    EXPECT_EQ(field.start, expected[k].start);
  }

  CurrentRecord first = loaded.Read(1);
  EXPECT_EQ(first.number, 1);
  EXPECT_EQ(first.text, loaded.Bytes(129, 24));
  // The leading blank is the deletion flag. Character values are padded on the right and numbers
  // on the left, which puts eight blanks between the name and 34.
  EXPECT_EQ(first.text, " Smith        3419870612");
  EXPECT_FALSE(first.deleted);

  CurrentRecord second = loaded.Read(2);
  EXPECT_EQ(second.text, loaded.Bytes(153, 24));
  EXPECT_TRUE(second.deleted);
  EXPECT_EQ(second.body(), "Okonkwo      4119910301");
  EXPECT_EQ(second.Field(loaded.db.fields[0]), "Okonkwo   ");
  EXPECT_EQ(second.Field(loaded.db.fields[1]), "   41");
  EXPECT_EQ(second.Field(loaded.db.fields[2]), "19910301");
}

// Blocks are 32 bytes, so a record may start anywhere in one and run over several. The cases pick
// starts at block edges, records longer than a block and records much shorter than one.
TEST(TableReader, ReadsEveryRecordWhereverItFallsInTheBlocks) {
  struct Case {
    const char* what;
    std::vector<int> widths;
    std::optional<std::uint16_t> headerLength;
  } cases[] = {
      // Record 2 begins at byte 95, the last byte of a block.
      {"flag on the last byte of a block", {29}, std::nullopt},
      // Record 1 begins at byte 159: position 192, offset 0 of the block arithmetic.
      {"first record on the last byte of a block", {10, 5, 8}, 159},
      {"first record on the first byte of a block", {10, 5, 8}, 160},
      {"records of 141 bytes over five or six blocks", {100, 40}, std::nullopt},
      {"records of two bytes, sixteen to a block", {1}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DbfBuilder builder = WithWidths(c.widths, 40);
    // With no value the builder works the length out. A stated 159 leaves 30 bytes between the
    // terminator at byte 128 and the first record, which the reader must skip.
    builder.headerLength = c.headerLength;
    LoadedFile loaded(builder);
    ASSERT_TRUE(loaded.accepted);
    const DatabaseState& state = loaded.db.state;
    EXPECT_EQ(state.readBase, state.headerLength + 33);
    // Forty records are enough for the 141-byte case to start at each of the 32 offsets in a
    // block, since 141 moves the start by 13 and 13 shares no factor with 32.
    for (std::int64_t n = 1; n <= 40; ++n) {
      CurrentRecord record = loaded.Read(n);
      ASSERT_EQ(record.text, loaded.Bytes(state.headerLength + (n - 1) * state.recordWidth, state.recordWidth))
          << "record " << n;
      EXPECT_EQ(record.deleted, n % 3 == 0);
    }
  }
}

TEST(TableReader, ATableWithNoFieldsHasOneByteRecords) {
  DbfBuilder builder;
  builder.AddRawRecord(" ");
  builder.AddRawRecord("*");
  LoadedFile loaded(builder);
  ASSERT_TRUE(loaded.accepted);
  EXPECT_EQ(loaded.db.state.fieldCount, 0);
  EXPECT_TRUE(loaded.db.fields.empty());
  EXPECT_EQ(loaded.db.state.recordWidth, 1);
  // The header is one block and a terminator, 33 bytes, and the other 33 is the constant the base
  // adds to it.
  EXPECT_EQ(loaded.db.state.readBase, 33 + 33);
  CurrentRecord first = loaded.Read(1);
  EXPECT_EQ(first.text, " ");
  EXPECT_EQ(first.body(), "");
  EXPECT_FALSE(first.deleted);
  EXPECT_TRUE(loaded.Read(2).deleted);
}

TEST(TableReader, AcceptsMemoFilesWithTheirMemoFields) {
  DbfBuilder builder;
  // 131 is 0x83, the second version byte the loader accepts. The memo field is read as its ten
  // stored characters, and the memo text itself is not looked up.
  builder.version = 131;
  builder.AddField("TITLE", 'C', 20);
  builder.AddField("NOTES", 'M', 10);
  builder.AddField("DONE", 'L', 1);
  builder.AddRecord({"Boiler service", "0000000001", "T"});
  LoadedFile loaded(builder);
  ASSERT_TRUE(loaded.accepted);
  ASSERT_EQ(loaded.db.state.fieldCount, 3);
  const FieldEntry& notes = loaded.db.fields[1];
  EXPECT_EQ(notes.type, 'M');
  EXPECT_EQ(notes.width, 10);
  EXPECT_EQ(notes.start, 21);
  EXPECT_EQ(loaded.db.state.recordWidth, 32);
  EXPECT_EQ(loaded.Read(1).Field(notes), "0000000001");
}

// A file refused leaves the open database's description as it was.
void ExpectRefusedUnchanged(const std::string& bytes) {
  TempDir dir;
  dir.Write("TEST.DBF", bytes);
  BlockFile file(dir / "TEST.DBF", 0);
  Database db;
  // These values stand in for a database already open. A loader that wrote to its arguments before
  // it had accepted the whole header would overwrite them.
  db.state.recordCount = 77;
  db.state.headerLength = 99;
  db.state.fieldCount = 1;
  db.fields.push_back({"KEEP", 'C', 4, 0, 1});
  EXPECT_FALSE(LoadTable(file, db.state, db.fields));
  EXPECT_EQ(db.state.recordCount, 77);
  EXPECT_EQ(db.state.headerLength, 99);
  EXPECT_EQ(db.state.fieldCount, 1);
  ASSERT_EQ(db.fields.size(), 1u);
  EXPECT_EQ(db.fields[0].name, "KEEP");
}

TEST(TableReader, RefusesOtherVersionBytes) {
  for (int version : {0, 2, 4, 0x30, 0x43, 0x83 + 1, 0x8B, 0xCB, 0xF5, 0xFB, 0xFF}) {
    SCOPED_TRACE(version);
    DbfBuilder builder = WithWidths({10}, 2);
    // The rest of the file is well formed, so the version byte is the sole cause of the refusal.
    builder.version = static_cast<unsigned char>(version);
    ExpectRefusedUnchanged(builder.Build());
  }
}

TEST(TableReader, RefusesFilesTooShortOrWithoutTerminator) {
  DbfBuilder unterminated = WithWidths({10, 5}, 0);
  unterminated.terminator = DbfBuilder::Terminator::kNone;
  unterminated.endOfFileMarker = false;
  // Records after an unterminated list are taken for descriptors, and the
  // list still runs into the end of the file.
  DbfBuilder unterminatedWithRecords = WithWidths({10, 5}, 3);
  unterminatedWithRecords.terminator = DbfBuilder::Terminator::kNone;
  DbfBuilder descriptorCut = WithWidths({10, 5}, 0);
  // Keeps the header block, the first descriptor and 20 of the second one's 32 bytes.
  descriptorCut.truncateTo = 32 + 32 + 20;

  const std::string cases[] = {
      std::string(),
      std::string("\x03", 1),
      std::string("\x03") + std::string(30, '\0'),
      unterminated.Build(),
      unterminatedWithRecords.Build(),
      descriptorCut.Build(),
      // A header block alone: the list ends with the file at once.
      WithWidths({}, 0).Build().substr(0, 32),
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes.size());
    ExpectRefusedUnchanged(bytes);
  }
}

TEST(TableReader, EndsTheDescriptorsAtALineFeedToo) {
  DbfBuilder builder = WithWidths({10, 5}, 3);
  builder.terminator = DbfBuilder::Terminator::kLineFeed;
  LoadedFile loaded(builder);
  ASSERT_TRUE(loaded.accepted);
  EXPECT_EQ(loaded.db.state.fieldCount, 2);
  // Two descriptors and a terminator make a header of 97 bytes, so record 3 starts at 97 + 2 * 16
  // = 129. The line feed takes up one byte, just as the usual terminator does.
  EXPECT_EQ(loaded.Read(3).text, loaded.Bytes(97 + 2 * 16, 16));
}

TEST(TableReader, TakesNamesUpToTheFirstNul) {
  struct Case {
    std::string stored;
    std::string name;
  } cases[] = {
      {"ABCDEFGHIJ", "ABCDEFGHIJ"},
      // A writer that leaves a letter in the terminator byte 10.
      {"ABCDEFGHIJK", "ABCDEFGHIJ"},
      {std::string("\0NAME", 5), ""},
      {std::string("AB\0CD", 5), "AB"},
      {"Town_2", "Town_2"},
  };
  DbfBuilder builder;
  // One field per case, in case order, so the index finds the loaded name. The cases with a NUL
  // give their length explicitly because a plain literal would end there.
  for (const Case& c : cases) builder.AddField(c.stored, 'C', 3);
  LoadedFile loaded(builder);
  ASSERT_TRUE(loaded.accepted);
  ASSERT_EQ(loaded.db.fields.size(), std::size(cases));
  for (std::size_t k = 0; k < std::size(cases); ++k) EXPECT_EQ(loaded.db.fields[k].name, cases[k].name) << k;
}

// Each of the large values has its top bit set. Read as signed, a width of 200 would be -56 and a
// header length of 40000 would be -25536, and the field starts and record offsets would go wrong
// with them.
TEST(TableReader, ReadsWidthsDecimalsAndLengthsUnsigned) {
  DbfBuilder builder;
  builder.AddField("REMARKS", 'C', 200);
  builder.AddField("RATIO", 'N', 255, 130);
  builder.AddField("CODE", 'C', 131);
  builder.headerLength = 40000;
  builder.languageDriver = 0xC8;
  builder.AddRecord({"first", "1.5", "A"});
  builder.AddRecord({"second", "2.5", "B"});
  LoadedFile loaded(builder);
  ASSERT_TRUE(loaded.accepted);
  EXPECT_EQ(loaded.db.fields[0].width, 200);
  EXPECT_EQ(loaded.db.fields[1].width, 255);
  EXPECT_EQ(loaded.db.fields[1].decimals, 130);
  EXPECT_EQ(loaded.db.fields[2].start, 456);
  EXPECT_EQ(loaded.db.state.headerLength, 40000);
  // The flag byte and the widths add up past 255: 1 + 200 + 255 + 131 = 587. The total must not be
  // kept in a single byte.
  EXPECT_EQ(loaded.db.state.recordWidth, 587);
  EXPECT_EQ(loaded.db.state.headerRecordWidth, 587);
  EXPECT_EQ(loaded.db.state.languageDriver, 0xC8);
  EXPECT_EQ(loaded.Read(2).text, loaded.Bytes(40000 + 587, 587));
}

TEST(TableReader, LoadsMoreFieldsThanDbaseAllows) {
  DbfBuilder builder;
  std::vector<std::string> values;
  int sum = 0;
  for (int k = 1; k <= 282; ++k) {
    // Widths run through 1 to 7, so one wrong width shifts the start of the fields after it and
    // shows in the last one.
    const int width = k % 7 + 1;
    sum += width;
    builder.AddField("Q" + std::to_string(k), "CNDL"[k % 4], width);
    values.push_back(std::to_string(k % 10));
  }
  builder.AddRecord(values);
  builder.AddRecord(values, true);
  LoadedFile loaded(builder);
  ASSERT_TRUE(loaded.accepted);
  EXPECT_EQ(loaded.db.state.fieldCount, 282);
  EXPECT_EQ(loaded.db.state.headerLength, 32 * 283 + 1);
  EXPECT_EQ(loaded.db.state.recordWidth, 1 + sum);
  EXPECT_EQ(loaded.db.state.recordWidth, loaded.db.state.headerRecordWidth);
  const FieldEntry& last = loaded.db.fields.back();
  EXPECT_EQ(last.name, "Q282");
  EXPECT_EQ(last.start, 1 + sum - last.width);
  CurrentRecord record = loaded.Read(2);
  EXPECT_EQ(record.text, loaded.Bytes(32 * 283 + 1 + loaded.db.state.recordWidth, loaded.db.state.recordWidth));
  // Field 282 is 3 wide, as 282 % 7 is 2, and holds 282 % 10, so the expected text is "2" and two
  // blanks.
  EXPECT_EQ(record.Field(last), "2" + std::string(static_cast<std::size_t>(last.width - 1), ' '));
}

TEST(TableReader, TakesAsManyDescriptorsAsAHeaderCanHold) {
  // 2,046 descriptors and the terminator fill a header of 16-bit length; a
  // list longer than that is no database, whatever follows it.
  for (int fields : {2046, 2047}) {
    SCOPED_TRACE(fields);
    DbfBuilder builder;
    for (int k = 1; k <= fields; ++k) builder.AddField("F" + std::to_string(k), 'C', 1);
    // With 2046 fields the header takes 32 * 2047 + 1 = 65505 bytes, which a 16-bit length can
    // state. One more field needs 65537, past the limit of 65535.
    if (fields == 2046) {
      LoadedFile loaded(builder);
      ASSERT_TRUE(loaded.accepted);
      EXPECT_EQ(loaded.db.state.fieldCount, 2046);
      EXPECT_EQ(loaded.db.state.headerLength, 32 * 2047 + 1);
    } else {
      ExpectRefusedUnchanged(builder.Build());
    }
  }
}

TEST(TableReader, CountsRecordsBeyond32767) {
  DbfBuilder builder;
  builder.AddField("N", 'N', 6);
  constexpr int kRecords = 70000;
  for (int n = 1; n <= kRecords; ++n) builder.AddRecord({std::to_string(n)});
  LoadedFile loaded(builder);
  ASSERT_TRUE(loaded.accepted);
  EXPECT_EQ(loaded.db.state.recordCount, kRecords);
  // The numbers sit on both sides of 2^15 and 2^16. A count or record number cut to 16 bits would
  // turn 70000 into 4464, and since each record holds its own number, the wrong one would be
  // noticed.
  for (std::int64_t n : {1, 32767, 32768, 65535, 65536, 65537, kRecords}) {
    std::string number = std::to_string(n);
    EXPECT_EQ(loaded.Read(n).body(), std::string(6 - number.size(), ' ') + number);
  }
}

TEST(TableReader, MarksEveryFlagButABlankDeleted) {
  struct Case {
    char flag;
    bool deleted;
  } cases[] = {{' ', false}, {'*', true}, {'\0', true}, {'x', true}, {'\x1A', true}};
  DbfBuilder builder;
  builder.AddField("CODE", 'C', 3);
  // Raw records let the test choose the flag byte. A 0x1A there, the value also used to mark the
  // end of a file, still has to read as an ordinary deleted record.
  for (const Case& c : cases) builder.AddRawRecord(std::string(1, c.flag) + "abc");
  LoadedFile loaded(builder);
  ASSERT_TRUE(loaded.accepted);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    CurrentRecord record = loaded.Read(static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(record.deleted, cases[i].deleted) << static_cast<int>(cases[i].flag);
    EXPECT_EQ(record.body(), "abc");
  }
}

TEST(TableReader, ReadsTheLastRecordWhole) {
  // The last record covers bytes 177 to 200. Without the marker it ends exactly with the file, so
  // a short final block must be accepted as long as it holds the whole record.
  for (bool marker : {true, false}) {
    SCOPED_TRACE(marker);
    DbfBuilder builder = WithWidths({10, 5, 8}, 3);
    builder.endOfFileMarker = marker;
    LoadedFile loaded(builder);
    ASSERT_TRUE(loaded.accepted);
    // The file ends 9 bytes into its last block, with or without the marker.
    EXPECT_EQ(loaded.bytes.size(), 129 + 3 * 24 + (marker ? 1u : 0u));
    EXPECT_EQ(loaded.Read(3).text, loaded.Bytes(129 + 2 * 24, 24));
  }
}

TEST(TableReader, ARecordCutShortByTheEndOfTheFileIsAFailure) {
  DbfBuilder builder = WithWidths({10, 5, 8}, 3);
  // The overstated count does not move the records: with matching widths it cancels out of the
  // read base, which stays 250 - 5 * 24 + 32 = 162.
  builder.recordCount = 5;
  builder.truncateTo = 129 + 2 * 24 + 10;
  LoadedFile loaded(builder);
  ASSERT_TRUE(loaded.accepted);
  EXPECT_EQ(loaded.Read(2).text, loaded.Bytes(129 + 24, 24));
  // The file ends at byte 187, so record 3, from byte 177, has 10 of its 24 bytes, while 4 and 5
  // start past the end. The load succeeds anyway, and the failure comes with the read.
  for (std::int64_t n : {3, 4, 5}) {
    std::optional<Failure> failure = loaded.FailureReading(n);
    ASSERT_TRUE(failure) << n;
    EXPECT_EQ(failure->code(), 62);
    EXPECT_EQ(failure->place(), places::kReadRecord);
  }
}

TEST(TableReader, AnInconsistentHeaderMovesTheReadBase) {
  // Record n is read where the formula puts it, 33 bytes before
  // (n - 1) * recordWidth + readBase, not where the records are.
  struct Case {
    std::uint16_t stated;
    std::int64_t readBase;
  } cases[] = {{30, 162 + 3 * 6}, {20, 162 - 3 * 4}, {24, 162}};
  // A stated width of 30 gives 220 - 72 + 32 = 180, so record 1 is read from byte 147 instead of
  // 129. A width of 20 gives 150 and byte 117, inside the header.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stated);
    DbfBuilder builder = WithWidths({10, 5, 8}, 3);
    builder.recordLength = c.stated;
    LoadedFile loaded(builder);
    ASSERT_TRUE(loaded.accepted);
    EXPECT_EQ(loaded.db.state.headerRecordWidth, c.stated);
    EXPECT_EQ(loaded.db.state.estimatedFileLength, 3 * c.stated + 129 + 1);
    EXPECT_EQ(loaded.db.state.recordWidth, 24);
    EXPECT_EQ(loaded.db.state.readBase, c.readBase);
    EXPECT_EQ(loaded.Read(1).text, loaded.Bytes(c.readBase - 33, 24));
  }
}

TEST(TableReader, ARecordPlacedBeforeTheFileIsABadRecordNumber) {
  // A stated length of 0 over ten records puts the read base far before the
  // start of the file.
  DbfBuilder builder = WithWidths({10, 5, 8}, 10);
  builder.recordLength = 0;
  LoadedFile loaded(builder);
  ASSERT_TRUE(loaded.accepted);
  // The base comes to -78, and record 1 would start 33 bytes before that, at -111. A negative
  // place is reported as a bad record number, unlike a read past the end.
  EXPECT_EQ(loaded.db.state.readBase, 129 + 1 - 10 * 24 + 32);
  std::optional<Failure> failure = loaded.FailureReading(1);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->kind(), FailureCode::kBadRecordNumber);
}

}  // namespace
}  // namespace tputil
