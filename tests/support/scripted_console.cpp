/*
 * Hands out one scripted code per wait and raises the shared break flag after a chosen count of
 * codes or as the queue runs dry.
 */
#include "tests/support/scripted_console.h"

#include "common/break_flag.h"
#include "console/keys.h"

void ScriptKeys::type(std::string_view codes) {
    for (char c : codes) keys_.push_back(static_cast<std::uint8_t>(c));
}

void ScriptKeys::pressExtended(std::uint8_t scan) {
    // Two codes take two waits, and count as two for breakAfterKeys.
    keys_.push_back(Key::Extended);
    keys_.push_back(scan);
}

void ScriptKeys::breakAfterKeys(std::size_t keys) {
    breakCountdown_ = static_cast<long>(keys);
    if (breakCountdown_ == 0) {
        breakCountdown_ = -1;
        breakflag::raise();
    }
}

KeySource::Wait ScriptKeys::waitForKeys(std::deque<std::uint8_t>& queue) {
    if (keys_.empty()) {
        if (breakAtEnd_) breakflag::raise();
        breakAtEnd_ = false;
        return Wait::Ended;
    }
    queue.push_back(keys_.front());
    keys_.pop_front();
    // After breakAfterKeys(2) the count goes 2, 1, 0, and the flag rises in the wait that still
    // delivers the second code.
    if (breakCountdown_ > 0 && --breakCountdown_ == 0) {
        breakCountdown_ = -1;
        breakflag::raise();
    }
    return Wait::Keys;
}

ScriptedConsole::~ScriptedConsole() { breakflag::clear(); }
