#include "console/output_file.h"

namespace tputil {

TextOutputFile* CreateOutputFile(Console& console, RecoveryPoint point, Channel channel, const std::string& name,
                                 int place, const std::function<void()>& report) {
  TextOutputFile* file = nullptr;
  console.recovery().Guard(
      point, [&] { file = &console.files().OpenOutput(channel, name, place); }, [&](const Failure&) { report(); });
  console.recovery().Install(RecoveryPoint::kGeneral);
  return file;
}

}  // namespace tputil
