// How the packages show a number field, the same in a reader program and in
// a native file.
#pragma once

#include <string>

#include "dbf/database.h"

namespace tputil {

// The decimals of a number field as a format can show them: never below 0,
// and at most width - 1, since the point takes a column.
int FormatDecimals(const FieldEntry& field);

// SPSS's and PSPP's F format, "F8.2": 1 to 40 columns wide, the decimals at
// most the width less one and at most 16.
std::string SpssNumberFormat(const FieldEntry& field);

// SAS's w.d format, "8.2": 1 to 32 columns wide, the decimals at most the
// width less one.
std::string SasNumberFormat(const FieldEntry& field);

// Stata's fixed format, "%8.2f": the field's width and its decimals.
std::string StataNumberFormat(const FieldEntry& field);

}  // namespace tputil
