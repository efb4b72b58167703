// The report itself: the chosen fields cut into parts that fit the width,
// each part over every record on pages of its own with a title line and
// column headings, to the printer or to the report file on channel 3.
#pragma once

#include "console/console.h"
#include "dbf/database.h"
#include "io/recovery.h"
#include "report/match_criterion.h"
#include "report/report_settings.h"

namespace tputil {

// Prints one line for every record of `table` that is not deleted and
// passes `criterion`, once per part, and a form feed at the end, into `file`
// or, when it is null, to the printer; progress goes to the screen. Esc
// between records stops it at once, without the form feed. The report file
// is left open.
void PrintReportBody(Console& console, RecoveryPoints& recovery, BlockFile& table, TextOutputFile* file,
                     Database& database, ReportSettings& settings, const MatchCriterion& criterion);

}  // namespace tputil
