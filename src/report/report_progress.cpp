#include "report/report_progress.h"

#include <string>

#include "io/numbers.h"

namespace tputil {
namespace {

// Looking at the terminal costs more than writing a record line, so the
// keyboard is polled only when this much time has passed since the last
// poll, and the time is only read every few records. Nobody can tell a
// poll every few milliseconds from one between every two records.
constexpr Clock::Milliseconds kPollInterval{4};
constexpr int kRecordsPerTimeCheck = 32;

}  // namespace

void ReportProgress::Show() {
  if (shown_ == printed_) return;
  shown_ = printed_;
  console_.Locate(25, 1);
  console_.Print("Printing record #" + IntegerItem(printed_) + " of " + IntegerItem(recordCount_) + " records.    ");
}

bool ReportProgress::LookForEsc() {
  untilTimeCheck_ = kRecordsPerTimeCheck;
  const Clock::Milliseconds now = console_.clock().Now();
  if (now < nextPoll_) return false;
  nextPoll_ = now + kPollInterval;
  Show();
  const auto key = console_.PollKey();
  return key && *key == CharacterKey(keys::kEscape);
}

}  // namespace tputil
