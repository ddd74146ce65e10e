#pragma once
// Keys from a terminal or a pipe: bytes read from a descriptor, decoded into
// PC key codes. After an ESC (or any unfinished sequence) a short silence
// decides that it was the Escape key; that timer lives here, not in the
// decoder.

#include <cstdint>
#include <deque>

#include "console/console.h"
#include "console/key_decoder.h"

class KeyInput : public KeySource {
public:
    // fd may be non-blocking; a terminal, a pipe or a file.
    // The decoder reads the terminal's character set.
    KeyInput(int fd, KeyDecoder decoder);

    Wait waitForKeys(std::deque<std::uint8_t>& queue) override;
    // Drops what the decoder holds and, on a terminal, what is typed but unread.
    void discard() override;

private:
    enum class Ready { Input, Timeout, Interrupted };
    // Waits for bytes, at most timeoutMs (-1: no limit).
    Ready waitReadable(int timeoutMs);
    bool moveKeys(std::deque<std::uint8_t>& queue);
    // A terminal that hangs up ends its input a moment before the kernel
    // sends its SIGHUP: waits a short while for that signal (or any break
    // signal), so that the hang-up ends the run as a break, not as a failure.
    void awaitHangUpSignal();

    int fd_;
    bool isTerminal_;
    KeyDecoder decoder_;
    bool ended_ = false;  // end of input or hang-up seen
};
