// The faults of a column's values counted, and said in words: one table of
// words serves the summary of a native file and the database check alike.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "dbf/field_values.h"

namespace tputil {

// How many values of one column had each fault.
class FaultCounts {
 public:
  void Add(Fault fault, std::int64_t count = 1) { counts_[static_cast<std::size_t>(fault)] += count; }
  std::int64_t operator[](Fault fault) const { return counts_[static_cast<std::size_t>(fault)]; }

 private:
  std::array<std::int64_t, kFaultKinds> counts_{};
};

// What the words of some faults name.
struct FaultContext {
  std::string codePage;       // the one bytes are invalid in
  std::size_t textLimit = 0;  // the longest text of the output, in bytes
  std::string earliestDate;   // the first day the output holds as a date, YYYY-MM-DD
};

// `count` values of `fault` in words: "1 value that is not a number",
// "2 values that are not numbers".
std::string FaultPhrase(Fault fault, std::int64_t count, const FaultContext& context);

// Every fault of `counts` in words with what a native file made of the
// values, "; " between them: "1 value that is not a number, made missing;
// 2 texts cut to 200 bytes". Empty when there is none.
std::string NativeFaultSummary(const FaultCounts& counts, const FaultContext& context);

// `each(fault, count)` for every fault of `counts` that is not 0, in the
// order the summaries give them.
template <typename Each>
void ForEachFault(const FaultCounts& counts, Each&& each) {
  for (std::size_t i = 1; i < kFaultKinds; ++i) {
    const Fault fault = static_cast<Fault>(i);
    if (counts[fault] != 0) each(fault, counts[fault]);
  }
}

}  // namespace tputil
