// What writes the rows of a native file, whichever its format.
#pragma once

#include <cstdint>
#include <vector>

#include "native/native_columns.h"

namespace tputil {

class NativeWriter {
 public:
  virtual ~NativeWriter() = default;
  // One value per column, in the columns' order.
  virtual void WriteRow(const std::vector<Cell>& cells) = 0;
  // Ends the file; what is left in buffers is the caller's to flush.
  virtual void Finish() = 0;
  // The last rows written that readers of the file will not see: in a SAS
  // transport file, rows wholly blank at its end are taken as the blanks
  // that pad its last 80-byte record.
  virtual std::int64_t UnseenLastRows() const { return 0; }
  // Per column, the numbers of more significant digits than a double holds
  // that the writer stored as doubles since the last call, and so rounded,
  // for a writer that counts them itself; empty for the others.
  virtual std::vector<std::int64_t> TakeLongNumbersRounded() { return {}; }
};

}  // namespace tputil
