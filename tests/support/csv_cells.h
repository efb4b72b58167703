// Reading back the CSV files the packages and our native export write.
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace tputil::testing {

// One CSV record into its cells: quotes doubled inside quotes, a line end
// inside quotes kept, CR outside quotes dropped; no cells at the end.
std::vector<std::string> CsvCells(std::istream& in);

}  // namespace tputil::testing
