#include "dbf/record_count.h"

#include <algorithm>
#include <thread>

namespace tputil {

std::int64_t TallyTotal(const CountTally& tally) {
  std::int64_t total = 0;
  for (const StretchCount& stretch : tally) total += stretch.count;
  return total;
}

CountTally CountingPlan(std::int64_t records, int stretches) {
  const std::int64_t each = records / stretches;
  CountTally tally(static_cast<std::size_t>(stretches));
  for (int k = 0; k < stretches; ++k)
    tally[static_cast<std::size_t>(k)].last = k + 1 == stretches ? records : (k + 1) * each;
  return tally;
}

int CountingStretches(std::int64_t records, std::int64_t width) {
  // A file this small is read in a few milliseconds, too few to be worth
  // starting threads for.
  constexpr std::int64_t kLeastBytes = 16 << 20;
  if (records <= 0 || width <= 0 || records * width < kLeastBytes) return 1;
  const unsigned processors = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(processors, 1u, 3u));
}

}  // namespace tputil
