#pragma once
// Ctrl+Break as it arrives from outside: set by the console's signal handler,
// read by every wait that may block (key reads, file opens, reads and writes
// retried after an interruption). Only the console clears it, when it stops
// the run with "^C".

#include <csignal>

namespace breakflag {

// A flag that a signal handler sets is a volatile std::sig_atomic_t: the
// program's one thread reads it, and the handler runs on that thread.
inline volatile std::sig_atomic_t raised = 0;

inline void raise() { raised = 1; }
inline bool pending() { return raised != 0; }
inline void clear() { raised = 0; }

}  // namespace breakflag
