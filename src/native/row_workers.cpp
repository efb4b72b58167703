/*
 * Builds the per-thread state of a walk and merges its results afterwards. MakeRowWorkers yields
 * at least one worker, which CountedFaults and LongestTexts rely on when they start from worker 0.
 * Both read the workers without locking, so the threads must be done first.
 */
#include "native/row_workers.h"

#include <algorithm>

namespace tputil {

std::vector<RowWorker> MakeRowWorkers(const StretchPlan& plan, const std::vector<Column>& columns,
                                      const TextDecoder& decoder, MemoFile* memo, MemoLayout layout,
                                      const CellRules& rules) {
  std::vector<RowWorker> workers(static_cast<std::size_t>(std::max(plan.workers, 1)));
  for (std::size_t i = 0; i < workers.size(); ++i) {
    RowWorker& worker = workers[i];
    if (memo && i > 0) worker.ownMemo = std::make_unique<MemoFile>(memo->name(), layout);
    // The cells hold this raw pointer, so ownMemo has to outlive them; RowWorker declares it
    // before cells and so destroys it after them.
    worker.cells = std::make_unique<RecordCells>(columns, decoder, i > 0 ? worker.ownMemo.get() : memo, rules);
    for (const Column& column : columns) worker.longest.push_back(column.textWidth);
  }
  return workers;
}

std::vector<FaultCounts> CountedFaults(const std::vector<RowWorker>& workers) {
  std::vector<FaultCounts> all = workers.at(0).cells->counts();
  for (std::size_t i = 1; i < workers.size(); ++i) {
    const std::vector<FaultCounts>& counts = workers[i].cells->counts();
    for (std::size_t column = 0; column < all.size(); ++column) {
      ForEachFault(counts[column], [&](Fault fault, std::int64_t count) { all[column].Add(fault, count); });
    }
  }
  return all;
}

std::vector<std::size_t> LongestTexts(const std::vector<RowWorker>& workers) {
  std::vector<std::size_t> longest = workers.at(0).longest;
  for (const RowWorker& worker : workers) {
    // Column by column: {10, 4} and {7, 9} give {10, 9}.
    for (std::size_t i = 0; i < longest.size(); ++i) longest[i] = std::max(longest[i], worker.longest[i]);
  }
  return longest;
}

}  // namespace tputil
