#pragma once
// The console on a Linux terminal (or on pipes): the screen drawn from the
// terminal's top-left corner with ANSI sequences, text converted from code
// page 852 to the locale's character set; keys read in raw mode and decoded
// into PC key codes. Ctrl+\ (and SIGINT, SIGTERM, SIGHUP) act as Ctrl+Break.
// The terminal is given back as it was found when the Terminal is destroyed,
// at exit(), and on a fatal signal. When the window changes size the whole
// screen is drawn again; a window smaller than 80 x 25 shows what fits, with
// a notice on its first row.

#include <string>

#include "console/break_signals.h"
#include "console/console.h"
#include "console/emergency_restore.h"
#include "console/key_input.h"
#include "console/raw_mode.h"
#include "console/resize_signal.h"
#include "console/terminal_output.h"

class Terminal final : private KeySource, private ScreenSink {
public:
    // inFd gives keys, outFd shows the screen; either may be a pipe.
    explicit Terminal(int inFd = 0, int outFd = 1);
    // Gives the terminal back through release(), a virtual call: the class
    // is final, so that no derived class has been destroyed before it.
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    Console& console() { return console_; }

private:
    // Keys and screen in one character set, as terminalCharacterSet names it.
    Terminal(int inFd, int outFd, const std::string& characterSet);

    // The keys of keys_; a resize met on the way redraws the screen.
    Wait waitForKeys(std::deque<std::uint8_t>& queue) override;
    void discard() override;
    // Draws the whole screen again if the window changed size.
    void redrawIfResized();

    void cleared() override;
    void changed(const ScreenBuffer& screen) override;
    void present(const ScreenBuffer& screen) override;
    DosError release(const ScreenBuffer& screen) override;

    // Set up in this order, torn down in the reverse one.
    FatalSignals fatalSignals_;
    BreakSignals breakSignals_;
    ResizeSignal resizeSignal_;
    RawMode rawMode_;
    KeyInput keys_;
    TerminalOutput output_;
    Console console_;
};
