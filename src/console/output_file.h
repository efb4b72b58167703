// Creating an output file under a recovery point of its own: a file that
// cannot be created is the feature's to report and to step past, while a
// failure once it is being written is the general handler's.
#pragma once

#include <functional>
#include <string>

#include "console/console.h"
#include "io/recovery.h"

namespace tputil {

// Creates `name` on `channel` (an existing file is replaced) with `point`
// current. When it cannot be created, or it is a file another channel holds
// open, `report` says so and the result is nullptr. The general recovery
// point is current afterwards either way.
TextOutputFile* CreateOutputFile(Console& console, RecoveryPoints& recovery, RecoveryPoint point, Channel channel, const std::string& name,
                                 int place, const std::function<void()>& report);

}  // namespace tputil
