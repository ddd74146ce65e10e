#pragma once
// The console on a Linux terminal (or on pipes): the screen is drawn from the
// terminal's top-left corner with ANSI sequences, text converted from code
// page 852 to the locale's character set; keys are read in raw mode and
// decoded into PC key codes. Ctrl+\ (and SIGINT, SIGTERM, SIGHUP) act as
// Ctrl+Break. The terminal is restored when the console is destroyed.

#include <cstdint>
#include <memory>
#include <string_view>

#include "console/console.h"

class TerminalConsole : public Console {
public:
    // inFd gives keys, outFd shows the screen; either may be a pipe.
    explicit TerminalConsole(int inFd = 0, int outFd = 1);
    ~TerminalConsole() override;
    TerminalConsole(const TerminalConsole&) = delete;
    TerminalConsole& operator=(const TerminalConsole&) = delete;

    void clearScreen() override;
    void gotoXY(int x, int y) override;
    void setAttribute(std::uint8_t attr) override;
    void write(std::string_view text) override;
    std::uint8_t readKey() override;
    void readLine() override;
    const ScreenBuffer& screen() const override;

private:
    struct State;
    std::unique_ptr<State> state_;
};
