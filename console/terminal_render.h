#pragma once
// Drawing the PC screen on an ANSI terminal, as bytes: which cells changed
// since the last drawing, the cursor moves and colour changes to reach them,
// and each cell's character in the terminal's character set. No I/O here;
// the terminal console writes what these functions return.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen_buffer.h"

// The bytes that show each code page 852 byte on the terminal. Every entry
// is one printable character: control codes show as the PC's glyphs.
using GlyphTable = std::array<std::string, 256>;

// True for "UTF-8" however it is spelled ("utf8", "UTF8").
bool isUtf8Codeset(std::string_view codeset);
// A character set's name as compared: lower case, without '-' and '_'.
std::string foldedCodeset(std::string_view codeset);

// The table for a character set as nl_langinfo(CODESET) names it. UTF-8 is
// built directly; any other set through iconv, with '?' for a character the
// set cannot show (and for everything beyond ASCII if iconv lacks the set).
GlyphTable makeGlyphTable(std::string_view codeset);

// What the terminal shows, as far as the console knows: the shadow that
// lets a drawing emit only what changed.
struct TerminalView {
    static constexpr int cellCount = ScreenBuffer::columns * ScreenBuffer::rows;

    std::array<Cell, cellCount> cells{};
    std::array<bool, cellCount> known{};  // false: the terminal cell may hold anything
    int attr = -1;                        // attribute whose colours are in force; -1 unknown
    int cursorX = 0;                      // terminal cursor, 1-based; 0 unknown
    int cursorY = 0;
    bool autowrapOff = false;             // ESC[?7l sent
    // The part of the screen the terminal can show, from the top left: a
    // smaller window gets only these cells, never a move beyond them.
    int visibleColumns = ScreenBuffer::columns;
    int visibleRows = ScreenBuffer::rows;

    // The terminal was sent clearBytes: the shadow forgets every cell and
    // the colours in force, and the cursor stands at the top left.
    void cleared();
    // The terminal was sent resetBytes: its own colours and autowrap are in
    // force again; the cells still stand.
    void settingsReset();

    // Clears the terminal and resets its colours, so that nothing from
    // before stays outside the 80 x 25 cells.
    static constexpr std::string_view clearBytes = "\x1b[0m\x1b[H\x1b[2J";
    // Gives the terminal its own colours and autowrap back.
    static constexpr std::string_view resetBytes = "\x1b[0m\x1b[?7h";
};

// The SGR sequence for a PC attribute: foreground attr & 15 (8..15 bright),
// background (attr >> 4) & 7; the blink bit is not shown.
std::string sgrFor(std::uint8_t attr);

// The bytes that bring the terminal from what `view` records to `screen`:
// autowrap off if it is not yet (only when anything is to be sent), then each changed cell with a cursor move
// only where the next cell is not under the cursor (a gap of up to four
// unchanged cells is sent again instead) and a colour change only where the
// attribute differs, then the cursor to the screen's cursor.
// `view` is updated to what the terminal then shows. Empty when nothing
// changed.
std::string renderScreen(TerminalView& view, const ScreenBuffer& screen, const GlyphTable& glyphs);

// What a window smaller than 80 x 25 shows on its first row instead of the
// screen's (code page 852 text, cut to the window's width), so the user
// knows why the rest is missing; the screen itself is not changed.
std::string smallWindowNotice(int columns, int rows);
constexpr std::uint8_t smallWindowNoticeAttr = 0x4F;  // bright white on red

// The screen to draw in a window of that size: the screen itself, or in a
// smaller window a copy with the notice over its first row.
ScreenBuffer screenForWindow(const ScreenBuffer& screen, int columns, int rows);

// The screen as plain text, for an output that is no terminal (a file, a
// pipe): each row's characters through the glyph table, blanks at its end
// cut, a line end after each; the empty rows below the last text are left
// out. No colours, no cursor.
std::string plainScreen(const ScreenBuffer& screen, const GlyphTable& glyphs);
