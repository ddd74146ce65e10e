#pragma once
// The screen drawn on a terminal: what changed since the last drawing goes
// out as one write, through the shadow of what the terminal shows. Drawing
// is held back for a short while after the last one, so a burst of writes
// becomes one update; draw() sends at once.
//
// An output that is no terminal (a file, a pipe) gets no drawing at all:
// when the display is given back, the last screen is written once as plain
// text, so that a log of a run reads as the screen did.

#include <chrono>
#include <string>

#include "common/dos_error.h"
#include "console/screen_buffer.h"
#include "console/terminal_render.h"

class TerminalOutput {
public:
    TerminalOutput(int fd, GlyphTable glyphs);
    TerminalOutput(const TerminalOutput&) = delete;
    TerminalOutput& operator=(const TerminalOutput&) = delete;

    // The terminal is cleared before the next drawing.
    void clear();
    // The window may have changed size: its size is read again, the terminal
    // cleared and the whole screen drawn anew, cursor included.
    void resized(const ScreenBuffer& screen);
    // Sends every change now; the failure of its write comes back, as for
    // release().
    DosError draw(const ScreenBuffer& screen);
    // Sends the changes unless the last drawing was very recent.
    void drawIfDue(const ScreenBuffer& screen);
    // Sends every change, then gives the terminal its own colours and
    // autowrap back; the last screen stays on it. The failure of a write
    // made here comes back (None when the output refused one before: nothing
    // is sent then). A second release sends nothing.
    DosError release(const ScreenBuffer& screen);

private:
    // The failure that makes the output refused from now on (a write that
    // stores nothing is DiskFull, an output that takes nothing for a second
    // DriveNotReady); None when all was sent or the output was refused before.
    DosError send(const std::string& bytes);
    // The window's size into the view; 80 x 25 when it cannot be read.
    void readWindowSize();

    int fd_;
    GlyphTable glyphs_;
    TerminalView view_;
    std::string owed_;  // bytes to send before the next drawing (a clear)
    std::chrono::steady_clock::time_point lastDraw_{};
    bool broken_ = false;  // the terminal refused a write: nothing more is sent
    bool plain_;           // no terminal: plain text at release
    bool plainWritten_ = false;
};
