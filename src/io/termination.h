// Whether a terminating signal has been caught and not yet acted on. The
// terminal's signal handlers set it; a write to a pipe or a device that takes
// no more data reads it, since it would otherwise keep the program waiting
// past the signal meant to end it.
#pragma once

#include <atomic>

namespace tputil {

// The signal's number, 0 while none is pending. Set from signal handlers and
// read by any thread, a writer's among them: an atomic that takes no lock is
// both safe in a handler and seen by every thread.
extern std::atomic<int> g_terminating_signal;
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may set only a lock-free atomic");

inline bool TerminationPending() { return g_terminating_signal.load(std::memory_order_relaxed) != 0; }

}  // namespace tputil
