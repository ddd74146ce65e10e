#pragma once
// The terminal's window changed size (SIGWINCH): while a ResizeSignal lives,
// the signal is noted, and it cuts a blocked wait short (no restart), so the
// screen is drawn again at once.

#include <signal.h>

class ResizeSignal {
public:
    ResizeSignal();
    // Puts back the action that was in force before.
    ~ResizeSignal();
    ResizeSignal(const ResizeSignal&) = delete;
    ResizeSignal& operator=(const ResizeSignal&) = delete;

    // A resize came since the last take(); true once per resize.
    static bool take();
    static bool pending();

private:
    struct sigaction oldAction_ {};
};
