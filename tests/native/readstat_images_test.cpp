// Rows made as images, away from the writer, give the file that ReadStat's
// own row calls give, byte for byte, in every format of ReadStat's.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "dbf/table_reader.h"
#include "io/text_decoder.h"
#include "io/text_files.h"
#include "native/format_dates.h"
#include "native/readstat_writer.h"
#include "native/record_cells.h"
#include "support/dbf_builder.h"
#include "support/temp_dir.h"

namespace tputil {
namespace readstat_images_test {

// Every kind of cell, missing ones among them, and blank rows to end with.
testing::DbfBuilder Awkward() {
  testing::DbfBuilder builder;
  builder.AddField("NAME", 'C', 20);
  builder.AddField("PAY", 'N', 9, 2);
  builder.AddField("HIRED", 'D', 8);
  builder.AddField("OK", 'L', 1);
  const char* names[] = {"plain", "", "say \"hi\"", "M\x81ller", "  lead"};
  const char* pays[] = {"12.50", "", "abc", "-0.01", "*****"};
  const char* dates[] = {"19900225", "", "19901301", "20001231"};
  const char* truths[] = {"T", "?", "n", " "};
  for (int n = 0; n < 300; ++n) {
    builder.AddRecord({names[n % 5], pays[n % 5], dates[n % 4], truths[n % 4]}, n % 9 == 4);
  }
  return builder;
}

// The rows of `file` written to `name` by ReadStat's row calls, or as images.
void WriteFile(const std::string& database, NativeFormat format, bool images, const std::string& name) {
  BlockFile file(database, 0);
  Database db;
  ASSERT_TRUE(LoadTable(file, db.state, db.fields));
  ComputeFieldLayout(db.state, db.fields);
  std::vector<std::string> names;
  for (const FieldEntry& field : db.fields) names.push_back(field.name);
  std::vector<Column> columns = NativeColumns(db.fields, names, format, true);
  const TextDecoder decoder("CP437");
  CellRules rules;
  rules.textLimit = TextLimit(format);
  rules.earliestDate = EarliestDate(format);
  RecordCells cells(columns, decoder, nullptr, rules);
  for (Column& column : columns) column.textWidth = 20 * 3;
  TextOutputFile out(name, 0);
  ReadStatWriter writer(out, columns, format, db.state.recordCount, "T", nullptr);
  ASSERT_EQ(writer.TakesImages(), true);
  if (images) writer.BeginImages();
  std::vector<char> image(images ? writer.ImageSize() : 0);
  std::vector<char> text;
  for (std::int64_t n = 1; n <= db.state.recordCount; ++n) {
    CurrentRecord record;
    ReadRecord(file, db.state, n, record);
    if (!images) {
      writer.WriteRow(cells.Cells(record.text));
      continue;
    }
    const char blank = writer.MakeImage(cells.Cells(record.text), image.data(), text);
    writer.WriteImages(image.data(), std::span<const char>(&blank, 1));
  }
  writer.Finish();
  out.Close();
}

TEST(ReadStatImages, MakeTheFileTheRowCallsMake) {
  testing::TempDir dir;
  Awkward().WriteTo(dir / "AWK.DBF");
  for (const NativeFormat format : {NativeFormat::kSav, NativeFormat::kDta, NativeFormat::kXpt}) {
    const std::string extension = NativeExtension(format);
    WriteFile(dir / "AWK.DBF", format, false, dir / ("calls" + extension));
    WriteFile(dir / "AWK.DBF", format, true, dir / ("images" + extension));
    const std::string calls = dir.Read("calls" + extension);
    const std::string images = dir.Read("images" + extension);
    ASSERT_EQ(calls.size(), images.size()) << extension;
    // The time of writing in the headers may differ: digits and letters.
    for (std::size_t i = 0; i < calls.size(); ++i) {
      if (calls[i] == images[i]) continue;
      ASSERT_TRUE(i < 512 && std::isalnum(static_cast<unsigned char>(calls[i])) &&
                  std::isalnum(static_cast<unsigned char>(images[i])))
          << extension << " differs at byte " << i;
    }
  }
}

}  // namespace readstat_images_test
}  // namespace tputil
