// The report of a failure that no feature handles itself; a restart follows.
#pragma once

#include "console/console.h"
#include "io/failure.h"

namespace tputil {

void GeneralErrorHandler(Console& console, const Failure& failure);

}  // namespace tputil
