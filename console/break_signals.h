#pragma once
// Ctrl+Break from outside the program: while a BreakSignals lives, SIGINT
// (Ctrl+\ on the raw terminal), SIGTERM and SIGHUP raise breakflag, and a
// reader that went away (SIGPIPE) does not kill the program mid-search. The
// handlers do not restart calls, so a blocked wait returns with EINTR.

#include <signal.h>

#include <array>

class BreakSignals {
public:
    BreakSignals();
    // Puts back the actions that were in force before.
    ~BreakSignals();
    BreakSignals(const BreakSignals&) = delete;
    BreakSignals& operator=(const BreakSignals&) = delete;

    // The break signals, for a wait that blocks them until it has begun
    // (ppoll), so that one arriving just before the wait still ends it.
    static sigset_t signalSet();
    // The last break signal that arrived (SIGINT, SIGTERM, SIGHUP); 0 before any.
    static int received();

private:
    static constexpr std::array<int, 3> signals_{SIGINT, SIGTERM, SIGHUP};
    std::array<struct sigaction, 3> oldActions_{};
    struct sigaction oldPipeAction_ {};
};
