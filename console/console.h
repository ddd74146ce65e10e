#pragma once
// The PC text console as the program uses it: an 80 x 25 screen written with
// colour attributes, single keys without echo, and one line input with echo.
//
// Every key read and screen operation (all but setAttribute) first checks
// for Ctrl+Break: once one is pending, the operation discards pending keys, shows "^C" and a line end, and throws
// BreakRequested. A console that can no longer read keys (end of input)
// throws DosFailure.

#include <cstdint>
#include <string_view>

#include "common/dos_error.h"
#include "console/screen_buffer.h"

class Console {
public:
    virtual ~Console() = default;

    virtual void clearScreen() = 0;
    // Column x 1..80, row y 1..25.
    virtual void gotoXY(int x, int y) = 0;
    virtual void setAttribute(std::uint8_t attr) = 0;
    // Code page 852 text at the cursor, in the current attribute.
    virtual void write(std::string_view text) = 0;
    void writeLine(std::string_view text) {
        write(text);
        write("\r\n");
    }

    // One key code; an extended key gives 0 on one call and its scan code on
    // the next. Keys typed earlier are delivered first, in order.
    virtual std::uint8_t readKey() = 0;
    // Reads and echoes a line up to Enter; the text is not kept.
    virtual void readLine() = 0;

    // The screen as it stands now.
    virtual const ScreenBuffer& screen() const = 0;
};

// The failure of a key read once the input has ended (keys on a pipe).
inline DosFailure endOfInputFailure() { return DosFailure{DosError::GeneralFailure, "key read: end of input"}; }

namespace Attr {
constexpr std::uint8_t Normal = 15;  // bright white on black
constexpr std::uint8_t Field = 112;  // black on light grey
}  // namespace Attr
