#pragma once
// Ctrl+Break as it arrives from outside: set by the console's signal handler,
// read by every wait that may block (key reads, file opens, reads and writes
// retried after an interruption). Only the console clears it, when it stops
// the run with "^C".

#include <atomic>

namespace breakflag {

// A lock-free atomic: safe to set in a signal handler and read anywhere.
inline std::atomic<int> raised{0};
static_assert(std::atomic<int>::is_always_lock_free);

inline void raise() { raised.store(1, std::memory_order_relaxed); }
inline bool pending() { return raised.load(std::memory_order_relaxed) != 0; }
inline void clear() { raised.store(0, std::memory_order_relaxed); }

}  // namespace breakflag
