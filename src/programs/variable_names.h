// Names a statistics package takes for the fields of a database: letters,
// digits and "_", beginning with a letter, within the package's length
// limit, none of its reserved words, and no two alike.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dbf/database.h"
#include "programs/package.h"

namespace tputil {

// One name for each field, in the fields' order.
std::vector<std::string> VariableNames(const FieldTable& fields, ReaderPackage package);

// A name for the whole data set, from the file name `base` (its folders dropped).
std::string DataSetName(std::string_view base, ReaderPackage package);

}  // namespace tputil
