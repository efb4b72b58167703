// The lines of a layout description file, one per field, for a SAS-type or
// a dBase-type reader: what the menu's export and the command line write.
#pragma once

#include "dbf/database.h"
#include "io/text_channel.h"

namespace tputil {

// The two forms of a description file, and their default extensions.
enum class LayoutType { kSas, kDbase };
const char* LayoutExtension(LayoutType type);

// One field's line of a description file, ended by the line end.
void PutLayoutLine(TextChannel& file, const FieldEntry& field, LayoutType type);

}  // namespace tputil
