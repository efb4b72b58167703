// The layout of the SDF line, offered during the export: a table of the
// fields on the screen (copied to the printer), or a description file for
// a SAS-type or a dBase-type reader.
#pragma once

#include "console/console.h"
#include "dbf/database.h"

namespace tputil {

// The two forms of a description file, and their default extensions.
enum class LayoutType { kSas, kDbase };
const char* LayoutExtension(LayoutType type);

// One field's line of a description file, ended by the line end.
void PutLayoutLine(TextChannel& file, const FieldEntry& field, LayoutType type);

// Asks where the description goes and writes it, or returns at once on an
// empty answer. A description file is left open on channel 2; the export
// closes it with the SDF file.
void WriteFormatDescription(Console& console, const Database& database);

}  // namespace tputil
