#include "dbf/record_stretches.h"

#include <sched.h>

namespace tputil {

int UsableProcessors() {
  // The processors the process is bound to (taskset, a container's share),
  // which may be fewer than the machine has.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return std::max(CPU_COUNT(&set), 1);
}

StretchPlan PlanStretches(std::int64_t records, std::int64_t width, std::size_t stretchBytes, int mostWorkers) {
  StretchPlan plan;
  if (records <= 0 || width <= 0) return plan;
  plan.records = std::max<std::int64_t>(static_cast<std::int64_t>(stretchBytes) / width, 1);
  // A few stretches are worked through in a few milliseconds, too few to
  // be worth starting threads for.
  constexpr std::int64_t kLeastStretches = 4;
  const int processors = UsableProcessors();
  if (processors < 2 || mostWorkers < 1 || records < kLeastStretches * plan.records) return plan;
  plan.workers = std::min({processors, mostWorkers, 64});
  return plan;
}

}  // namespace tputil
