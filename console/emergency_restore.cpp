#include "console/emergency_restore.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "console/terminal_render.h"

namespace {

volatile std::sig_atomic_t modeFd = -1;    // terminal in raw mode; -1 none
termios savedMode{};                        // complete before modeFd is set
volatile std::sig_atomic_t outputFd = -1;  // output with settings to undo; -1 none

void restoreAtExit() { emergency::restoreNow(); }

extern "C" void onFatalSignal(int signalNumber) {
    emergency::restoreNow();
    // SA_RESETHAND has put the default action back; the signal raised again
    // is held until this handler returns and then takes it. A fault would
    // recur at once anyway.
    raise(signalNumber);
}

}  // namespace

namespace emergency {

void rawModeEntered(int fd, const termios& saved) {
    static const bool atExitRegistered = std::atexit(restoreAtExit) == 0;
    (void)atExitRegistered;
    savedMode = saved;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    modeFd = fd;
}

void rawModeLeft() { modeFd = -1; }

void outputChanged(int fd) { outputFd = fd; }

void outputRestored() { outputFd = -1; }

void restoreNow() {
    const int savedErrno = errno;
    const int out = outputFd;
    if (out >= 0) {
        outputFd = -1;
        const char* bytes = TerminalView::resetBytes.data();
        std::size_t left = TerminalView::resetBytes.size();
        while (left > 0) {
            ssize_t n = ::write(out, bytes, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            bytes += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    const int fd = modeFd;
    if (fd >= 0) {
        modeFd = -1;
        tcsetattr(fd, TCSANOW, &savedMode);
    }
    errno = savedErrno;
}

}  // namespace emergency

FatalSignals::FatalSignals() {
    struct sigaction action = {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (std::size_t i = 0; i < signals.size(); ++i) {
        struct sigaction old = {};
        if (sigaction(signals[i], nullptr, &old) != 0) continue;
        if ((old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL) continue;
        installed_[i] = sigaction(signals[i], &action, nullptr) == 0;
    }
}

FatalSignals::~FatalSignals() {
    struct sigaction dflt = {};
    dflt.sa_handler = SIG_DFL;
    sigemptyset(&dflt.sa_mask);
    for (std::size_t i = 0; i < signals.size(); ++i)
        if (installed_[i]) sigaction(signals[i], &dflt, nullptr);
}
