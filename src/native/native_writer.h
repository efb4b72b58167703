// What writes the rows of a native file, whichever its format.
#pragma once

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
};

}  // namespace tputil
