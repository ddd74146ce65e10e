#pragma once
// A console held in memory with a script of keys, for tests.

#include <cstddef>
#include <deque>
#include <string_view>

#include "console/console.h"

class MemoryConsole : public Console {
public:
    // Queues typed key codes (bytes as the keyboard gives them).
    void type(std::string_view codes);
    void typeKey(std::uint8_t code) { keys_.push_back(code); }
    // Queues an extended key: 0, then the scan code.
    void pressExtended(std::uint8_t scan);
    // Ctrl+Break after this many further key reads (0: at the next operation).
    void breakAfterKeys(std::size_t keyReads);

    void clearScreen() override;
    void gotoXY(int x, int y) override;
    void setAttribute(std::uint8_t attr) override;
    void write(std::string_view text) override;
    // Throws DosFailure (general failure) when the script has run out.
    std::uint8_t readKey() override;
    // Echoes keys up to Enter; an exhausted script counts as Enter.
    void readLine() override;
    const ScreenBuffer& screen() const override { return screen_; }

    std::size_t keysLeft() const { return keys_.size(); }

private:
    void breakCheck();

    ScreenBuffer screen_;
    std::deque<std::uint8_t> keys_;
    long breakCountdown_ = -1;  // key reads until Ctrl+Break; -1 = none
};
