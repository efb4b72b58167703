// How the records of a dBase file really lie, against what its header says:
// how many whole records the file holds, whether the end-of-file mark is
// there, what follows it, and which record width fits. Damaged files are
// read as far as they go; these facts say how far, in the same words
// wherever they are shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "io/block_file.h"

namespace tputil {

struct FileShape {
  std::int64_t headerCount = 0;  // header bytes 4-7
  std::int64_t recordsHeld = 0;  // whole records before the end-of-file mark or the end of the file
  std::int64_t recordsRead = 0;  // the header's count, or what the file holds when that is less or asked for
  bool allRecords = false;       // read past a header count that is too small, as asked

  std::int64_t headerWidth = 0;  // header bytes 10-11
  std::int64_t fieldsWidth = 0;  // 1 + the fields' widths, or past the last field's end
  std::int64_t readWidth = 0;    // the width the records are read by

  bool fieldTerminator = true;     // the field list ends with its terminator byte
  bool endMark = true;             // byte 0x1A right after the records the file holds
  std::int64_t trailingBytes = 0;  // after the mark, or after the last whole record when there is none
  std::int64_t cutBytes = 0;       // of a last record cut short, left out

  bool Sound() const;
};

// The records' width from the header's and the fields' widths and how well
// each fits `available` bytes after the header for `count` records: the
// header's when it fits or can hold the fields, else the fields'.
std::int64_t WidthToRead(std::int64_t headerWidth, std::int64_t fieldsWidth, std::int64_t count,
                         std::int64_t available);

// The records of `file` from `headerLength` on, `shape.readWidth` bytes
// each, measured against `shape.headerCount`: fills the counts and the
// facts of the end. Reads only the flag bytes of records past the header's
// count, a window at a time.
void MeasureRecords(BlockFile& file, std::int64_t headerLength, FileShape& shape);

// One line for each way the file departs from a sound one, in the order
// the file holds them: "the header counts 12 records; the file holds 10,
// which are read".
std::vector<std::string> ShapeFindings(const FileShape& shape);

}  // namespace tputil
