#include "export/sdf_export.h"

#include <charconv>
#include <cstring>
#include <string>

#include "dbf/table_reader.h"
#include "export/format_description.h"
#include "export/places.h"
#include "export/same_file.h"

namespace tputil {
namespace {

// The counter on row 24: "Output record ", the record number as an integer
// item, four blanks. It is drawn once for every record, millions of times,
// so it is written from the first digit that differs from the last counter
// drawn: the screen, cursor included, ends up exactly as if the whole counter
// had been printed from column 1, in two console calls.
class RecordCounter {
 public:
  explicit RecordCounter(Console& console) : console_(console) {}

  void Show(std::int64_t number) {
    char* digits_end = std::to_chars(text_ + kDigitsAt, text_ + kCapacity, number).ptr;
    std::memcpy(digits_end, kTail, sizeof kTail - 1);
    const std::size_t size = static_cast<std::size_t>(digits_end - text_) + sizeof kTail - 1;
    // The first counter, or one with a digit more, is written whole.
    std::size_t first = 0;
    if (size == drawn_size_) {
      first = kDigitsAt;
      while (text_ + first < digits_end && text_[first] == drawn_[first]) ++first;
    }
    console_.Locate(24, 1 + static_cast<int>(first));
    console_.Print(std::string_view(text_ + first, size - first));
    std::memcpy(drawn_ + first, text_ + first, size - first);
    drawn_size_ = size;
  }

 private:
  static constexpr char kTail[] = "     ";  // the item's trailing blank and four more
  static constexpr std::size_t kDigitsAt = sizeof("Output record  ") - 1;
  static constexpr std::size_t kCapacity = kDigitsAt + 20 + sizeof kTail;

  Console& console_;
  char text_[kCapacity] = "Output record  ";
  char drawn_[kCapacity] = {};
  std::size_t drawn_size_ = 0;
};

// Creates the SDF file on channel 3; nullptr when it cannot be, after saying so.
TextOutputFile* OpenSdfFile(Console& console, const Database& database, const std::string& name) {
  TextOutputFile* file = nullptr;
  console.recovery().Install(RecoveryPoint::kSdfOutputFile);
  console.recovery().Guard(
      RecoveryPoint::kSdfOutputFile,
      [&] {
        if (SameExistingFile(name, database.state.fileName)) Raise(FailureCode::kPathFileAccess, places::kSdfFileOpen);
        file = &console.files().OpenOutput(3, name, places::kSdfFileOpen);
      },
      [&](const Failure&) {
        console.Beep();
        console.PrintLine("*****ERROR IN TRYING TO OPEN FILE");
        console.PlayCue("mfp1p1");
      });
  return file;
}

void WriteRecords(Console& console, Database& database, TextOutputFile& sdf) {
  BlockFile& table = console.files().Blocks(1, places::kSdfDatabaseChannel);
  RecordCounter counter(console);
  for (std::int64_t number = 1; number <= database.state.recordCount; ++number) {
    ReadRecord(table, database.state, number, database.record);
    sdf.WriteRaw(database.record.body());
    sdf.WriteRaw("\r\n");
    counter.Show(number);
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
  TextOutputFile* sdf = OpenSdfFile(console, database, answer.empty() ? default_name : answer);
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
