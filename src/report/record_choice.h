// The record choice of the report: every record, or those whose value in one
// chosen field matches a criterion typed on a screen with a short help.
#pragma once

#include <string_view>
#include <vector>

#include "console/console.h"
#include "dbf/database.h"
#include "report/match_criterion.h"

namespace tputil {

// Fills `criterion` (kind none for all records); false when the user ends
// the procedure or presses Esc at the field number. An answer too large for
// an integer, and a "[" criterion without "]", are failures.
bool ChooseReportRecords(Console& console, const Database& database, MatchCriterion& criterion);

// "There are", the record count as an integer item, " records in DB " and
// the database's name in reverse video, with a line end.
void PrintDatabaseLine(Console& console, const Database& database);

// Fields in two columns: odd ones from column 1, even ones from column 20,
// each as its number as an integer item, `separator` and its name. A row
// left open by an odd count stays open.
void PrintFieldColumns(Console& console, const FieldTable& fields, const std::vector<int>& numbers,
                       std::string_view separator);

}  // namespace tputil
