/*
 * Gives the signal number its single definition, starting with none pending.
 */
#include "io/termination.h"

namespace tputil {

std::atomic<int> g_terminating_signal = 0;

}  // namespace tputil
