// The answers of the report dialogue, read by the printing loop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tputil {

struct ReportSettings {
  enum Destination { kPrinter = 1, kFile = 2 };

  Destination destination = kPrinter;
  std::string outputFileName;    // a file report's, open on channel 3
  std::vector<int> selectedFields;  // field numbers from 1, in the order typed, repeats kept
  int reportWidth = 80;          // 40 to 256
  bool withRecordNumber = false;
  bool withHeadings = false;
  std::string title;
  bool topOfForm = false;
  int recordsPerPage = 55;       // 1 to 9999
  // The running page number, 64 bits wide so that no report of many pages wraps.
  std::int64_t pageNumber = 1;
};

}  // namespace tputil
