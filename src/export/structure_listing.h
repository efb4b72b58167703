// The structure listing of a database: what menu choice 4 shows and copies,
// and what the command line writes, with no screen of its own.
#pragma once

#include "dbf/database.h"
#include "io/text_channel.h"

namespace tputil {

// The file name, the record count, one line per field and the record width,
// on `screen` and on `copy` piece by piece (either may be null). The two
// differ in one piece: the screen says "record=", the copy "record =".
void WriteStructureListing(TextChannel* screen, TextChannel* copy, const Database& database);

}  // namespace tputil
