// Names for the fields of a database in a file or a program of another kind:
// one table of rules, a row for each naming. A package takes letters, digits
// and "_", beginning with a letter, within its length limit, none of its
// reserved words, and no two alike; a CSV header takes any text, and only
// makes the names unique.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dbf/database.h"
#include "programs/package.h"

namespace tputil {

enum class Naming {
  kSpss,       // SPSS and PSPP: 64 characters, letter case ignored
  kR,          // R
  kStata,      // Stata: 32 characters
  kSas,        // SAS: 32 characters, letter case ignored
  kTransport,  // SAS transport files of version 5: 8 characters, upper case
  kCsvHeader,  // any text; a name met before takes "_2", "_3", ...
};

Naming NamingOf(ReaderPackage package);

// One name for each of `names`, in their order.
std::vector<std::string> VariableNames(const std::vector<std::string>& names, Naming naming);

// A name for the whole data set, from the file name `base` (its folders dropped).
std::string DataSetName(std::string_view base, Naming naming);

// The fields' own names, in their order.
std::vector<std::string> FieldNames(const FieldTable& fields);

}  // namespace tputil
