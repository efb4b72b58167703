#include "dbf/record_count.h"

#include <algorithm>
#include <thread>

namespace tputil {

int CountingStretches(std::int64_t records, std::int64_t width) {
  // A file this small is read in a few milliseconds, too few to be worth
  // starting threads for.
  constexpr std::int64_t kLeastBytes = 16 << 20;
  if (records <= 0 || width <= 0 || records * width < kLeastBytes) return 1;
  const unsigned processors = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(processors, 1u, 3u));
}

}  // namespace tputil
