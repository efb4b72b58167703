#include "export/sdf_export.h"

#include <charconv>
#include <string>

#include "dbf/table_reader.h"
#include "export/format_description.h"
#include "export/places.h"

namespace tputil {
namespace {

// "Output record " and the record number as an integer item, then four
// blanks, built in place: the counter is drawn once for every record.
class RecordCounter {
 public:
  std::string_view Text(std::int64_t number) {
    char* end = std::to_chars(text_ + kDigitsAt, text_ + sizeof text_, number).ptr;
    for (int blank = 0; blank < 5; ++blank) *end++ = ' ';
    return {text_, static_cast<std::size_t>(end - text_)};
  }

 private:
  static constexpr std::size_t kDigitsAt = sizeof("Output record  ") - 1;
  char text_[kDigitsAt + 20 + 5] = "Output record  ";
};

// Creates the SDF file on channel 3; nullptr when it cannot be, after saying so.
TextOutputFile* OpenSdfFile(Console& console, const std::string& name) {
  TextOutputFile* file = nullptr;
  console.recovery().Install(RecoveryPoint::kSdfOutputFile);
  console.recovery().Guard(
      RecoveryPoint::kSdfOutputFile,
      [&] { file = &console.files().OpenOutput(3, name, places::kSdfFileOpen); },
      [&](const Failure&) {
        console.Beep();
        console.PrintLine("*****ERROR IN TRYING TO OPEN FILE");
        console.PlayCue("mfp1p1");
      });
  return file;
}

void WriteRecords(Console& console, Database& database, TextOutputFile& sdf) {
  BlockFile& table = console.files().Blocks(1, places::kSdfDatabaseChannel);
  RecordCounter counter;
  for (std::int64_t number = 1; number <= database.state.recordCount; ++number) {
    ReadRecord(table, database.state, number, database.record);
    sdf.WriteRaw(database.record.body());
    sdf.WriteRaw("\r\n");
    console.Locate(24, 1);
    console.Print(counter.Text(number));
  }
}

}  // namespace

void ExportSdf(Console& console, Database& database) {
  const std::string default_name = database.state.baseName + ".TXT";
  console.Clear();
  console.SetColours(kNormal);
  console.Locate(10, 1);
  console.Print("Enter name of output file:");
  console.SetColours(kReverse);
  console.Print("(" + default_name + "):");
  console.SetColours(kNormal);
  const std::string answer = console.ReadLine();
  TextOutputFile* sdf = OpenSdfFile(console, answer.empty() ? default_name : answer);
  if (!sdf) return;

  console.recovery().Install(RecoveryPoint::kGeneral);
  try {
    WriteFormatDescription(console, database);
    WriteRecords(console, database, *sdf);
    console.files().Close(2);
    console.files().Close(3);
  } catch (const Failure&) {
    // The general handler waits for Enter before the restart closes the
    // files: what was written so far goes to disk now, so that it survives
    // the program being stopped there.
    for (int channel : {2, 3}) {
      try {
        if (console.files().IsOpen(channel)) console.files().Output(channel, places::kExportFilesFlush).Flush();
      } catch (const Failure&) {
      }
    }
    throw;
  }
}

}  // namespace tputil
