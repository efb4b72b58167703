#include "export/sdf_export.h"

#include <string>

#include "console/output_file.h"
#include "dbf/table_reader.h"
#include "export/format_description.h"
#include "export/places.h"

namespace tputil {
namespace {

// The counter on row 24: "Output record ", the record number as an integer
// item, four blanks.
void ShowRecordCounter(Console& console, std::int64_t number) {
  console.Locate(24, 1);
  console.Print("Output record ");
  console.PrintInteger(number);
  console.Print("    ");
}

void WriteLine(TextOutputFile& sdf, std::string_view stored_record) {
  sdf.WriteRaw(stored_record.substr(1));
  sdf.WriteRaw("\r\n");
}

// Every record, deleted ones too, without its flag byte. The records come a
// read of the file at a time and the counter is drawn after each run: the
// screen is only ever shown between console calls, so it looks the same as
// if the counter were drawn after every record, and after a failure it shows
// the last record written, as it would have. The current record is left as
// the last one written.
void WriteRecords(Console& console, Database& database, TextOutputFile& sdf) {
  BlockFile& table = console.files().Blocks(1, places::kSdfDatabaseChannel);
  const DatabaseState& state = database.state;
  std::int64_t written = 0;
  try {
    while (written < state.recordCount) {
      const RecordRun run = ReadRecordRun(table, state, written + 1, state.recordCount - written);
      if (run.count == 0) {
        // A record longer than a read, or one that runs past the end.
        ReadRecord(table, state, written + 1, database.record);
        WriteLine(sdf, database.record.text);
        ++written;
      } else {
        const auto width = static_cast<std::size_t>(state.recordWidth);
        for (std::size_t at = 0; at < run.bytes.size(); at += width) {
          WriteLine(sdf, run.bytes.substr(at, width));
          ++written;
        }
        ReadRecord(table, state, written, database.record);
      }
      ShowRecordCounter(console, written);
    }
  } catch (const Failure&) {
    if (written > 0) ShowRecordCounter(console, written);
    throw;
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
  TextOutputFile* sdf = CreateOutputFile(console, RecoveryPoint::kSdfOutputFile, 3,
                                         answer.empty() ? default_name : answer, places::kSdfFileOpen, [&] {
                                           console.Beep();
                                           console.PrintLine("*****ERROR IN TRYING TO OPEN FILE");
                                           console.PlayCue("mfp1p1");
                                         });
  if (!sdf) return;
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
