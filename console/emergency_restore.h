#pragma once
// Giving the terminal back where no destructor runs: at exit() and in the
// handler of a fatal signal (SIGQUIT, SIGSEGV, SIGABRT, ...). The records of
// the terminal edge keep here what that takes, prepared in advance: the mode
// to put back with tcsetattr and the bytes that undo the output's settings,
// sent with write. restoreNow() makes only async-signal-safe calls.

#include <signal.h>
#include <termios.h>

#include <array>

namespace emergency {

// Raw mode is on for fd; `saved` is the mode to put back. Also makes sure
// restoreNow runs at exit().
void rawModeEntered(int fd, const termios& saved);
void rawModeLeft();
// fd holds output settings (autowrap off, colours) that need undoing.
void outputChanged(int fd);
void outputRestored();

// Restores what is recorded and forgets it. Async-signal-safe.
void restoreNow();

}  // namespace emergency

// While it lives, each fatal signal whose action is the default one first
// restores the terminal, then takes its default action: the program ends with
// that signal's status, or dumps core, as it would have. Signals that are
// ignored or handled already are left alone.
class FatalSignals {
public:
    FatalSignals();
    ~FatalSignals();
    FatalSignals(const FatalSignals&) = delete;
    FatalSignals& operator=(const FatalSignals&) = delete;

    static constexpr std::array<int, 17> signals{
        SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,  SIGFPE,    SIGUSR1, SIGSEGV, SIGUSR2,
        SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS,
    };

private:
    std::array<bool, signals.size()> installed_{};
};
