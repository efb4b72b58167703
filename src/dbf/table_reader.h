// Reading the dBase III file: its header and field descriptors, the layout
// of its records, and single records. The file is never written.
#pragma once

#include <cstdint>
#include <string_view>

#include "io/block_file.h"
#include "dbf/database.h"

namespace tputil {

// Reads the header and the descriptors. False, with nothing changed, for a
// file that is not a dBase III file: a version byte other than 3 or 131, a
// file too short for its first block, a descriptor list that reaches the
// end of the file without its terminator, or one longer than the 2,046
// descriptors a header can hold.
bool LoadTable(BlockFile& file, DatabaseState& state, FieldTable& fields);

// Each field's start column, the record width and the reader's base position.
void ComputeFieldLayout(DatabaseState& state, FieldTable& fields);

// Record `number` (1 to recordCount) into `record`. A record that runs past
// the end of the file is an input-past-end failure.
void ReadRecord(BlockFile& file, const DatabaseState& state, std::int64_t number, CurrentRecord& record);

// Record `number`, whose stored bytes are `text`, becomes the current record.
void TakeAsCurrentRecord(std::int64_t number, std::string_view text, CurrentRecord& record);

// Records side by side as they are stored, for reading a whole file fast.
struct RecordRun {
  std::string_view bytes;  // `count` records of recordWidth bytes, each with its flag
  std::int64_t count = 0;
};

// Records `first` to at most `first + count - 1`, as many as one read of the
// file brings in and lie wholly inside it; valid until the next read. None
// when record `first` does not lie wholly inside one read: ReadRecord then
// reads it, or raises the failure that it runs past the end of the file.
RecordRun ReadRecordRun(BlockFile& file, const DatabaseState& state, std::int64_t first, std::int64_t count);

}  // namespace tputil
