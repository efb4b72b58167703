/*
 * Defines the pending signal's number, in a type a handler can store whole.
 */
#include "io/termination.h"

namespace tputil {

volatile std::sig_atomic_t g_terminating_signal = 0;

}  // namespace tputil
