#pragma once
// The PC text console as the program uses it: an 80 x 25 screen written with
// colour attributes, single keys without echo, and one line input with echo.
//
// One concrete console holds the behaviour: the screen buffer, the queue of
// keys typed ahead, the Ctrl+Break rule and the line input. Its two edges are
// a KeySource that feeds keys (a terminal, or a script in tests) and a
// ScreenSink that shows the screen (a terminal, or nothing in tests).
//
// Ctrl+Break: every key read and screen operation (all but setAttribute)
// first checks breakflag::pending(); once a break is pending, the operation
// discards the keys typed ahead, shows "^C" and a line end, gives the display
// back and throws BreakRequested. A console that can no longer read keys (end
// of input, hang-up), or whose display refuses the last screen (release()),
// throws DosFailure, unless a break is pending by then: the break wins.

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "common/dos_error.h"
#include "console/screen_buffer.h"

// Where keys come from, as PC key codes (an extended key is 0 and its scan
// code).
class KeySource {
public:
    enum class Wait {
        Keys,         // at least one key code was added to the queue
        Interrupted,  // a signal cut the wait short (perhaps Ctrl+Break)
        Ended,        // no key will ever come again (keys may still have been added)
    };

    // Waits for keys and appends them to queue.
    virtual Wait waitForKeys(std::deque<std::uint8_t>& queue) = 0;
    // Drops every key typed but not yet in the queue (Ctrl+Break).
    virtual void discard() = 0;

protected:
    ~KeySource() = default;
};

// Where the screen is shown.
class ScreenSink {
public:
    // The screen was cleared: whatever the display held outside it goes too.
    virtual void cleared() = 0;
    // The screen changed: show it now or together with a later change.
    virtual void changed(const ScreenBuffer& screen) = 0;
    // Show the screen as it stands, now.
    virtual void present(const ScreenBuffer& screen) = 0;
    // Show the screen now and give the display back as it was found (a break;
    // the end of the run). The failure of a write made here comes back; None
    // when the display took the screen, or had refused a write before (the
    // run went on without it).
    virtual DosError release(const ScreenBuffer& screen) = 0;

protected:
    ~ScreenSink() = default;
};

class Console {
public:
    Console(KeySource& keys, ScreenSink& sink) : keys_(keys), sink_(sink) {}
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    void clearScreen();
    // Column x 1..80, row y 1..25.
    void gotoXY(int x, int y);
    void setAttribute(std::uint8_t attr) { screen_.setAttribute(attr); }
    // Code page 852 text at the cursor, in the current attribute.
    void write(std::string_view text);
    void writeLine(std::string_view text) {
        write(text);
        write("\r\n");
    }
    // Text typed by the user: every byte takes one cell, a control code
    // showing as its glyph rather than moving the cursor.
    void writeCells(std::string_view text);
    // Shows the screen now, without waiting for the next key read (before a
    // long stretch of work that makes no console call).
    void present();
    // The end of the run: shows the screen as it stands and gives the display
    // back. Throws DosFailure ("screen write") when the display refuses it;
    // for an output that is no terminal this is the run's one write, of the
    // last screen as plain text. A terminal that refused a write takes no
    // more, so the error stop's report then shows nowhere: the status tells.
    void release();

    // One key code; an extended key gives 0 on one call and its scan code on
    // the next. Keys typed earlier are delivered first, in order.
    std::uint8_t readKey();
    // Reads and echoes a line up to Enter, or up to the end of input; the
    // text is not kept. Backspace takes back an echoed character; an extended
    // key (0 and its scan code) and control codes echo nothing.
    void readLine();

    // Throws BreakRequested, after the "^C", if a break is pending.
    void checkBreak();

    // The screen as it stands now.
    const ScreenBuffer& screen() const { return screen_; }

private:
    // The next key code; nullopt once the input has ended.
    std::optional<std::uint8_t> nextKey();
    void echo(std::string_view text);

    KeySource& keys_;
    ScreenSink& sink_;
    ScreenBuffer screen_;
    std::deque<std::uint8_t> queue_;  // keys typed ahead, oldest first
    bool ended_ = false;              // the source said no key will come again
};

// The failure of a key read once the input has ended (keys on a pipe).
inline DosFailure endOfInputFailure() { return DosFailure{DosError::GeneralFailure, "key read: end of input"}; }

namespace Attr {
constexpr std::uint8_t Normal = 15;  // bright white on black
constexpr std::uint8_t Field = 112;  // black on light grey
}  // namespace Attr
