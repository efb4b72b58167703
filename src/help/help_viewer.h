// The help viewer of menu choice 90: the help file's title and numbered
// index, a screen chosen by number, then its sections paged one by one.
//
// The help file: line 1 the title (at most 78 characters); then one index
// entry a line, "<any character><screen number>,<entry title>" with the
// title at most 70 characters; then the sections, each starting at a marker
// line "##<number>" and shown line for line up to the next marker.
#pragma once

#include <string>

#include "console/console.h"
#include "io/recovery.h"

namespace tputil {

// Reads the help file where HelpFileToRead finds it.
void ShowHelp(Console& console, RecoveryPoints& recovery);
// Reads the help file `path`. Any fault of the file, or a number out of
// range, shows the one "is missing from disk" message. Returns with the
// general recovery point installed.
void ShowHelp(Console& console, RecoveryPoints& recovery, const std::string& path);

}  // namespace tputil
