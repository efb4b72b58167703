// The structure listing of a database: what menu choice 4 shows and copies,
// and what the command line writes, with no screen of its own.
#pragma once

#include "dbf/database.h"
#include "io/text_channel.h"

namespace tputil {

// How names read from the file are written: as stored, or with their
// control bytes shown (io/ascii_text.h's VisibleText), for a listing bound
// for a terminal or a script.
enum class ListedNames { kAsStored, kVisible };

// The file name, the record count, one line per field and the record width,
// on `screen` and on `copy` piece by piece (either may be null). The two
// differ in one piece: the screen says "record=", the copy "record =".
void WriteStructureListing(TextChannel* screen, TextChannel* copy, const Database& database,
                           ListedNames names = ListedNames::kAsStored);

}  // namespace tputil
