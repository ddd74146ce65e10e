/*
 * The handler only sets a flag, which ordinary code polls: pending looks at it, take also clears
 * it.
 */
#include "console/resize_signal.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t resized = 0;

extern "C" void onResize(int) { resized = 1; }

}  // namespace

ResizeSignal::ResizeSignal() {
    struct sigaction action = {};
    action.sa_handler = onResize;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked wait returns to redraw
    sigaction(SIGWINCH, &action, &oldAction_);
}

ResizeSignal::~ResizeSignal() { sigaction(SIGWINCH, &oldAction_, nullptr); }

bool ResizeSignal::pending() { return resized != 0; }

// Several signals before one call count as a single resize, since the flag holds no number.
bool ResizeSignal::take() {
    if (resized == 0) return false;
    resized = 0;
    return true;
}
