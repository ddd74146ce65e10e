/*
 * Plays the scripted keys into readKey and readLine and draws output on a ScreenBuffer. Clearing,
 * moving, writing and reading first pass breakCheck, which throws BreakRequested once the
 * countdown stands at 0.
 */
#include "tests/support/memory_console.h"

#include "common/dos_error.h"
#include "console/keys.h"

void MemoryConsole::type(std::string_view codes) {
    for (char c : codes) keys_.push_back(static_cast<std::uint8_t>(c));
}

void MemoryConsole::pressExtended(std::uint8_t scan) {
    keys_.push_back(Key::Extended);
    keys_.push_back(scan);
}

void MemoryConsole::breakAfterKeys(std::size_t keyReads) { breakCountdown_ = static_cast<long>(keyReads); }

void MemoryConsole::breakCheck() {
    if (breakCountdown_ != 0) return;
    // Disarmed before the throw, so one request breaks once.
    breakCountdown_ = -1;
    keys_.clear();
    screen_.write("^C\r\n");
    throw BreakRequested{};
}

void MemoryConsole::clearScreen() {
    breakCheck();
    screen_.clear();
}

void MemoryConsole::gotoXY(int x, int y) {
    breakCheck();
    screen_.gotoXY(x, y);
}

void MemoryConsole::setAttribute(std::uint8_t attr) { screen_.setAttribute(attr); }

void MemoryConsole::write(std::string_view text) {
    breakCheck();
    screen_.write(text);
}

std::uint8_t MemoryConsole::readKey() {
    breakCheck();
    if (keys_.empty()) throw endOfInputFailure();
    // With a count of 2, two keys are read (2, 1, 0) and the next checked operation breaks.
    if (breakCountdown_ > 0) --breakCountdown_;
    std::uint8_t key = keys_.front();
    keys_.pop_front();
    return key;
}

void MemoryConsole::readLine() {
    breakCheck();
    while (!keys_.empty()) {
        std::uint8_t key = keys_.front();
        keys_.pop_front();
        if (key == Key::Enter) break;
        // Codes below 32 are taken from the script without an echo.
        if (key >= 32) screen_.write(std::string_view(reinterpret_cast<const char*>(&key), 1));
    }
    screen_.write("\r\n");
}
