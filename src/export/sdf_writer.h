// The records of an SDF file, written the one way both the menu's export and
// the command line's batch export write them.
#pragma once

#include <cstdint>
#include <functional>

#include "io/block_file.h"
#include "io/text_files.h"
#include "dbf/database.h"

namespace tputil {

// Every record, deleted ones too, without its flag byte and followed by
// CR LF. `written_so_far` is told the number of records written so far after
// each buffer's worth of them (many records at a time; the first time before
// anything has gone to the file), and once more when a failure stops the
// writing: the records that the file then holds, whole lines only after a
// write that failed part way. Everything is flushed before the return. The
// current record is left as the last one written.
void WriteSdfRecords(BlockFile& table, Database& database, TextOutputFile& sdf,
                     const std::function<void(std::int64_t)>& written_so_far);

}  // namespace tputil
