#include "console/terminal_console.h"

#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>

#include "common/break_flag.h"
#include "common/dos_error.h"
#include "console/character_set.h"
#include "console/key_decoder.h"
#include "console/keys.h"
#include "console/terminal_render.h"

namespace {

using Clock = std::chrono::steady_clock;

// Writes that come sooner than this after the last drawing wait for the
// next one, so a burst of writes becomes one update of the terminal.
constexpr auto flushInterval = std::chrono::milliseconds(20);
// Silence after ESC that makes it the Escape key rather than the start of
// a sequence.
constexpr int escapeWaitMs = 100;

constexpr int breakSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void onBreakSignal(int) { breakflag::raise(); }

// The character set the terminal expects, from the environment's locale,
// without changing the program's own locale.
std::string terminalCodeset() {
    locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0)) return "ANSI_X3.4-1968";
    std::string codeset = nl_langinfo_l(CODESET, loc);
    freelocale(loc);
    return codeset;
}

// Raw mode on a terminal, undone by restore() or at the end of its life.
class RawMode {
public:
    RawMode() = default;
    RawMode(const RawMode&) = delete;
    RawMode& operator=(const RawMode&) = delete;
    ~RawMode() { restore(); }

    // Does nothing when fd is not a terminal.
    void enter(int fd) {
        if (!isatty(fd) || tcgetattr(fd, &saved_) != 0) return;
        termios raw = saved_;
        // Ctrl+V, Ctrl+O, Ctrl+S, Ctrl+Q, Ctrl+Z and CR must reach the
        // program as keys; ISIG stays so that Ctrl+\ (moved to VINTR) is
        // the Ctrl+Break that interrupts even a blocked read.
        raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
        raw.c_lflag |= ISIG;
        raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
        raw.c_cc[VINTR] = 0x1c;
        raw.c_cc[VQUIT] = _POSIX_VDISABLE;
        raw.c_cc[VSUSP] = _POSIX_VDISABLE;
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        if (tcsetattr(fd, TCSANOW, &raw) != 0) return;
        fd_ = fd;
    }

    void restore() {
        if (fd_ < 0) return;
        tcsetattr(fd_, TCSANOW, &saved_);
        fd_ = -1;
    }

private:
    int fd_ = -1;  // the terminal in raw mode, -1 when none
    termios saved_{};
};

// The console whose terminal must be restored at exit.
struct Restorable {
    virtual void restoreTerminal() = 0;

protected:
    ~Restorable() = default;
};
Restorable* activeConsole = nullptr;

// exit() without the console's destructor still gets the terminal back.
extern "C" void restoreAtExit() {
    if (activeConsole) activeConsole->restoreTerminal();
}

}  // namespace

struct TerminalConsole::State final : Restorable {
    State(int in, int out);
    ~State();

    void breakCheck();
    // Draws the screen now: one write of everything that changed.
    void flush();
    void flushIfDue();
    // Leaves the terminal as it was found, the last screen still on it.
    void restoreTerminal() override;
    // The next key code; nullopt once the input has ended.
    std::optional<std::uint8_t> nextKey();
    // Waits for input; false when the wait ran out first.
    bool waitForInput(int timeoutMs);
    void writeOut(const std::string& bytes);

    int inFd;
    int outFd;
    bool inTty;
    RawMode rawMode;
    KeyDecoder decoder;
    ScreenBuffer screen;
    TerminalView view;
    GlyphTable glyphs;
    std::string owed;  // bytes to send before the next drawing (a clear)
    Clock::time_point lastFlush{};
    bool endOfInput = false;
    bool outputBroken = false;  // the terminal refused a write: stop drawing
    struct sigaction oldActions[std::size(breakSignals)] = {};
    struct sigaction oldPipeAction = {};
};

TerminalConsole::State::State(int in, int out) : inFd(in), outFd(out), inTty(isatty(in) != 0) {
    std::string codeset = terminalCharacterSet(terminalCodeset());
    decoder = makeKeyDecoder(codeset);
    glyphs = makeGlyphTable(codeset);

    struct sigaction action = {};
    action.sa_handler = onBreakSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked poll or read must return
    for (std::size_t i = 0; i < std::size(breakSignals); ++i) sigaction(breakSignals[i], &action, &oldActions[i]);
    // A reader that went away must not kill the program mid-search.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &oldPipeAction);

    rawMode.enter(inFd);
    static bool atexitRegistered = false;
    if (!atexitRegistered) atexitRegistered = std::atexit(restoreAtExit) == 0;
    activeConsole = this;
}

TerminalConsole::State::~State() {
    restoreTerminal();
    if (activeConsole == this) activeConsole = nullptr;
    for (std::size_t i = 0; i < std::size(breakSignals); ++i) sigaction(breakSignals[i], &oldActions[i], nullptr);
    sigaction(SIGPIPE, &oldPipeAction, nullptr);
}

void TerminalConsole::State::writeOut(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size() && !outputBroken) {
        ssize_t n = ::write(outFd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{outFd, POLLOUT, 0};
            if (poll(&p, 1, 1000) <= 0) outputBroken = true;
        } else {
            // The screen is gone (hang-up, closed pipe); the keys and the
            // files still work, so the run goes on without a display.
            outputBroken = true;
        }
    }
}

void TerminalConsole::State::flush() {
    std::string out = std::move(owed);
    owed.clear();
    out += renderScreen(view, screen, glyphs);
    if (!out.empty()) writeOut(out);
    lastFlush = Clock::now();
}

void TerminalConsole::State::flushIfDue() {
    if (Clock::now() - lastFlush >= flushInterval) flush();
}

void TerminalConsole::State::restoreTerminal() {
    flush();
    if (view.autowrapOff) {
        writeOut("\x1b[0m\x1b[?7h");
        view.autowrapOff = false;
        view.attr = -1;
    }
    rawMode.restore();
}

void TerminalConsole::State::breakCheck() {
    if (!breakflag::pending()) return;
    breakflag::clear();
    if (inTty) tcflush(inFd, TCIFLUSH);
    decoder.clear();
    screen.write("^C\r\n");
    restoreTerminal();
    throw BreakRequested{};
}

bool TerminalConsole::State::waitForInput(int timeoutMs) {
    // The break signals are held off between the last check and the wait,
    // so one that comes in between still interrupts the wait.
    sigset_t block;
    sigset_t previous;
    sigemptyset(&block);
    for (int s : breakSignals) sigaddset(&block, s);
    for (;;) {
        sigprocmask(SIG_BLOCK, &block, &previous);
        if (breakflag::pending()) {
            sigprocmask(SIG_SETMASK, &previous, nullptr);
            breakCheck();
        }
        pollfd p{inFd, POLLIN, 0};
        timespec limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
        int r = ppoll(&p, 1, timeoutMs < 0 ? nullptr : &limit, &previous);
        int error = errno;
        sigprocmask(SIG_SETMASK, &previous, nullptr);
        if (r > 0) return true;
        if (r == 0) return false;
        if (error == EINTR) {
            breakCheck();
            continue;
        }
        // A descriptor that cannot be polled: let the read report it.
        return true;
    }
}

std::optional<std::uint8_t> TerminalConsole::State::nextKey() {
    for (;;) {
        if (auto key = decoder.pull()) return key;
        if (endOfInput) return std::nullopt;
        flush();
        if (!waitForInput(decoder.pending() ? escapeWaitMs : -1)) {
            decoder.timeout();
            continue;
        }
        char bytes[256];
        ssize_t n = ::read(inFd, bytes, sizeof bytes);
        if (n > 0) {
            decoder.push(std::string_view(bytes, static_cast<std::size_t>(n)));
        } else if (n < 0 && errno == EINTR) {
            breakCheck();
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            continue;
        } else {
            // End of input, or a terminal that hung up (EIO): no more keys
            // will come; what is half received counts as complete.
            endOfInput = true;
            decoder.timeout();
        }
    }
}

TerminalConsole::TerminalConsole(int inFd, int outFd) : state_(std::make_unique<State>(inFd, outFd)) {}

TerminalConsole::~TerminalConsole() = default;

void TerminalConsole::clearScreen() {
    state_->breakCheck();
    state_->screen.clear();
    // The terminal is cleared too, so nothing outside the 80 x 25 cells
    // stays from before; every cell is then drawn again.
    state_->owed += "\x1b[0m\x1b[H\x1b[2J";
    state_->view.forgetCells();
    state_->view.attr = -1;
    state_->view.cursorX = 1;
    state_->view.cursorY = 1;
    state_->flushIfDue();
}

void TerminalConsole::gotoXY(int x, int y) {
    state_->breakCheck();
    state_->screen.gotoXY(x, y);
    state_->flushIfDue();
}

void TerminalConsole::setAttribute(std::uint8_t attr) { state_->screen.setAttribute(attr); }

void TerminalConsole::write(std::string_view text) {
    state_->breakCheck();
    state_->screen.write(text);
    state_->flushIfDue();
}

std::uint8_t TerminalConsole::readKey() {
    state_->breakCheck();
    if (auto key = state_->nextKey()) return *key;
    throw endOfInputFailure();
}

void TerminalConsole::readLine() {
    state_->breakCheck();
    int typed = 0;  // echoed characters that Backspace may take back
    for (;;) {
        auto key = state_->nextKey();
        state_->breakCheck();
        if (!key || *key == Key::Enter) break;
        if (*key == Key::Extended) {
            state_->nextKey();  // its scan code: no text
        } else if (*key == Key::Backspace) {
            if (typed > 0) {
                state_->screen.write("\b \b");
                --typed;
            }
        } else if (*key >= 32) {
            char c = static_cast<char>(*key);
            state_->screen.write(std::string_view(&c, 1));
            ++typed;
        }
    }
    state_->screen.write("\r\n");
    state_->flushIfDue();
}

const ScreenBuffer& TerminalConsole::screen() const { return state_->screen; }
