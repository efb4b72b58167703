/*
 * Opens one file through the console inside Guard, turning a failed open into a report and a null
 * result.
 */
#include "console/output_file.h"

namespace tputil {

TextOutputFile* CreateOutputFile(Console& console, RecoveryPoints& recovery, RecoveryPoint point, Channel channel, const std::string& name,
                                 int place, const std::function<void()>& report) {
  TextOutputFile* file = nullptr;
  recovery.Guard(
      point, [&] { file = &console.files().OpenOutput(channel, name, place); }, [&](const Failure&) { report(); });
  // Guard leaves `point` installed, so it must be replaced here.
  recovery.Install(RecoveryPoint::kGeneral);
  return file;
}

}  // namespace tputil
