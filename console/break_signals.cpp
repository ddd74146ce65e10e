#include "console/break_signals.h"

#include <csignal>

#include "common/break_flag.h"

namespace {

volatile std::sig_atomic_t lastSignal = 0;

extern "C" void onBreakSignal(int signal) {
    lastSignal = signal;
    breakflag::raise();
}

}  // namespace

BreakSignals::BreakSignals() {
    struct sigaction action = {};
    action.sa_handler = onBreakSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked poll or read must return
    for (std::size_t i = 0; i < signals_.size(); ++i) sigaction(signals_[i], &action, &oldActions_[i]);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // With SIGPIPE ignored, writing to a closed pipe fails with EPIPE instead.
    sigaction(SIGPIPE, &ignore, &oldPipeAction_);
}

BreakSignals::~BreakSignals() {
    for (std::size_t i = 0; i < signals_.size(); ++i) sigaction(signals_[i], &oldActions_[i], nullptr);
    sigaction(SIGPIPE, &oldPipeAction_, nullptr);
}

sigset_t BreakSignals::signalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : signals_) sigaddset(&set, s);
    return set;
}

int BreakSignals::received() { return lastSignal; }
