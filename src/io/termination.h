// Whether a terminating signal has been caught and not yet acted on. The
// terminal's signal handlers set it; a write to a pipe or a device that takes
// no more data reads it, since it would otherwise keep the program waiting
// past the signal meant to end it.
#pragma once

#include <csignal>

namespace tputil {

// The signal's number, 0 while none is pending. Written from signal handlers.
extern volatile std::sig_atomic_t g_terminating_signal;

inline bool TerminationPending() { return g_terminating_signal != 0; }

}  // namespace tputil
