#include "console/key_input.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>

#include "common/break_flag.h"
#include "console/break_signals.h"
#include "console/resize_signal.h"

namespace {

// Silence after ESC that makes it the Escape key rather than the start of a
// sequence.
constexpr int escapeWaitMs = 100;
// How long a terminal that hung up is given to send its SIGHUP.
constexpr long hangUpSignalWaitMs = 500;

}  // namespace

KeyInput::KeyInput(int fd, KeyDecoder decoder)
    : fd_(fd), isTerminal_(isatty(fd) != 0), decoder_(std::move(decoder)) {}

void KeyInput::discard() {
    if (isTerminal_) tcflush(fd_, TCIFLUSH);
    decoder_.clear();
}

bool KeyInput::moveKeys(std::deque<std::uint8_t>& queue) {
    bool any = false;
    while (auto key = decoder_.pull()) {
        queue.push_back(*key);
        any = true;
    }
    return any;
}

KeyInput::Ready KeyInput::waitReadable(int timeoutMs) {
    // The break and resize signals are held off between the last look at
    // their flags and the wait, so one that comes in between still ends it.
    sigset_t block = BreakSignals::signalSet();
    sigaddset(&block, SIGWINCH);
    sigset_t previous;
    sigprocmask(SIG_BLOCK, &block, &previous);
    if (breakflag::pending() || ResizeSignal::pending()) {
        sigprocmask(SIG_SETMASK, &previous, nullptr);
        return Ready::Interrupted;
    }
    pollfd p{fd_, POLLIN, 0};
    timespec limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
    int r = ppoll(&p, 1, timeoutMs < 0 ? nullptr : &limit, &previous);
    int error = errno;
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (r == 0) return Ready::Timeout;
    if (r < 0 && error == EINTR) return Ready::Interrupted;
    // Bytes, a hang-up, or a descriptor that cannot be polled: the read tells.
    return Ready::Input;
}

void KeyInput::awaitHangUpSignal() {
    sigset_t block = BreakSignals::signalSet();
    sigset_t previous;
    sigprocmask(SIG_BLOCK, &block, &previous);
    if (!breakflag::pending()) {
        const timespec limit{0, hangUpSignalWaitMs * 1000000L};
        ppoll(nullptr, 0, &limit, &previous);
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

KeySource::Wait KeyInput::waitForKeys(std::deque<std::uint8_t>& queue) {
    for (;;) {
        if (moveKeys(queue)) return Wait::Keys;
        if (ended_) return Wait::Ended;
        switch (waitReadable(decoder_.pending() ? escapeWaitMs : -1)) {
            case Ready::Timeout: decoder_.timeout(); continue;
            case Ready::Interrupted: return Wait::Interrupted;
            case Ready::Input: break;
        }
        char bytes[256];
        ssize_t n = ::read(fd_, bytes, sizeof bytes);
        if (n > 0) {
            decoder_.push(std::string_view(bytes, static_cast<std::size_t>(n)));
        } else if (n < 0 && errno == EINTR) {
            return Wait::Interrupted;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            continue;
        } else {
            // End of input, or a terminal that hung up (EIO): no more keys
            // will come; what is half received counts as complete.
            if (isTerminal_) awaitHangUpSignal();
            ended_ = true;
            decoder_.timeout();
            moveKeys(queue);
            return Wait::Ended;
        }
    }
}
