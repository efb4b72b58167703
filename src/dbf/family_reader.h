// Reading any form of the dBase family that the batch forms take: dBase III
// and IV, dBase 7, FoxBASE, FoxPro 2 and Visual FoxPro. It fills the same
// DatabaseState and FieldTable as LoadTable, laid out so that ReadRecord,
// ReadRecordRun and the record walk read the records, and says how the
// file's records really lie. The menu keeps LoadTable, which takes dBase
// III alone.
#pragma once

#include <string>

#include "dbf/database.h"
#include "dbf/file_shape.h"
#include "dbf/table_family.h"
#include "io/block_file.h"

namespace tputil {

struct FamilyOptions {
  bool allRecords = false;  // read records past a header count that is too small
};

struct TableOpening {
  bool read = false;
  // When not read, what the file is: "a dBase II file (version byte 0x02);
  // not read".
  std::string refusal;
  VersionFacts facts;
  std::string driverName;  // the level-7 form's language-driver name, as stored
  FileShape shape;
};

// The header length a field list of `fields` descriptors takes in the form
// `facts` describes, its terminator included.
std::int64_t HeaderLengthFor(const VersionFacts& facts, std::size_t fields);

// Whether `headerLength` is that, or, in a FoxPro form, that with the room
// of the backlink that FoxPro's writers may leave in tables of theirs too.
bool HeaderLengthFits(const VersionFacts& facts, std::size_t fields, std::int64_t headerLength);

// Reads the header and the field list of `file`. Nothing in `state` and
// `fields` changes when the file is not read.
TableOpening OpenFamilyTable(BlockFile& file, DatabaseState& state, FieldTable& fields,
                             const FamilyOptions& options = {});

}  // namespace tputil
