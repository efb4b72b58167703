#include "export/sdf_export.h"

#include <string>

#include "console/output_file.h"
#include "console/sound_cue.h"
#include "export/format_description.h"
#include "export/places.h"
#include "export/sdf_writer.h"

namespace tputil {
namespace {

constexpr int kCounterRow = 24;

// The counter: "Output record ", the record number as an integer item, four
// blanks.
void ShowRecordCounter(Console& console, std::int64_t number) {
  console.Locate(kCounterRow, 1);
  console.Print("Output record ");
  console.PrintInteger(number);
  console.Print("    ");
}

}  // namespace

void ExportSdf(Console& console, RecoveryPoints& recovery, Database& database) {
  const std::string default_name = database.state.baseName + ".TXT";
  console.Clear();
  console.SetColours(kNormal);
  console.Locate(10, 1);
  console.Print("Enter name of output file:");
  console.SetColours(kReverse);
  console.Print("(" + default_name + "):");
  console.SetColours(kNormal);
  const std::string answer = console.ReadLine();
  TextOutputFile* sdf = CreateOutputFile(console, recovery, RecoveryPoint::kSdfOutputFile, Channel::kOutput,
                                         answer.empty() ? default_name : answer, places::kSdfFileOpen, [&] {
                                           console.Beep();
                                           console.PrintLine("*****ERROR IN TRYING TO OPEN FILE");
                                           console.PlayCue(cues::kReadAFailure);
                                         });
  if (!sdf) return;
  try {
    WriteFormatDescription(console, recovery, database);
    // The screen is only ever shown between console calls, so a counter
    // drawn after each buffer's worth of records looks as if drawn after
    // every record, and after a failure it shows the last record written.
    // The first counter is drawn at once: the frames are paced, and an SDF
    // file slow to take its lines (a pipe) could hold the next one up.
    bool drawn = false;
    WriteSdfRecords(console.files().Blocks(Channel::kDatabase, places::kSdfDatabaseChannel), database, *sdf,
                    [&](std::int64_t written) {
                      ShowRecordCounter(console, written);
                      if (!drawn) console.Refresh();
                      drawn = true;
                    });
    console.files().Close(Channel::kDescription);
    console.files().Close(Channel::kOutput);
  } catch (const Failure&) {
    console.files().FlushOutputsThenRethrow();
  }
}

}  // namespace tputil
