// The one current recovery point. Installing replaces it; nothing is
// restored when a phase ends. A phase wraps its risky work in `Guard`, which
// installs the phase's point: a failure caught there is handled only while
// that point is still current, and otherwise travels on to the top of the
// program, where the general handler or the program's end takes it. It sits
// beside the failures it catches, below the console and the features that
// install points and the program state that holds the current one.
#pragma once

#include "io/control_flow.h"
#include "io/failure.h"

namespace tputil {

enum class RecoveryPoint {
  kNone,
  kGeneral,
  kHandOver,
  kConfiguration,
  kFileListing,
  kExistenceTest,
  kModuleSwap,
  kSdfOutputFile,
  kFormatDescriptionFile,
  kStructureListingFile,
  kRestartReport,
  kReportFile,
  kPageTop,
  kHelpFile,
  kImageFiles,
};

class RecoveryPoints {
 public:
  void Install(RecoveryPoint point) { current_ = point; }
  void Remove() { current_ = RecoveryPoint::kNone; }
  RecoveryPoint current() const { return current_; }

  // Installs `point` and runs `body`; a failure raised while `point` is
  // still current goes to `on_failure(failure)`, any other failure
  // propagates. The point stays installed afterwards.
  template <typename Body, typename OnFailure>
  void Guard(RecoveryPoint point, Body&& body, OnFailure&& on_failure) {
    current_ = point;
    try {
      body();
    } catch (const Failure& failure) {
      if (current_ != point) throw;
      on_failure(failure);
    }
  }

 private:
  RecoveryPoint current_ = RecoveryPoint::kNone;
};

}  // namespace tputil
