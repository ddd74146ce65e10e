#pragma once
// Ctrl+Break as it arrives from outside: set by the console's signal handler,
// read by every wait that may block (key reads, file opens, reads and writes
// retried after an interruption). Only the console clears it, when it stops
// the run with "^C".

#include <csignal>

namespace breakflag {

inline volatile std::sig_atomic_t raised = 0;

inline void raise() { raised = 1; }
inline bool pending() { return raised != 0; }
inline void clear() { raised = 0; }

}  // namespace breakflag
