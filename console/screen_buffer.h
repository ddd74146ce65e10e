#pragma once
// The 80 x 25 text screen of the PC as a grid of cells: the truth that a
// terminal renders and that tests read. Columns and rows count from 1.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct Cell {
    std::uint8_t ch = ' ';     // code page 852 byte
    std::uint8_t attr = 7;     // PC colour attribute: background << 4 | foreground
    friend bool operator==(const Cell&, const Cell&) = default;
};

class ScreenBuffer {
public:
    static constexpr int columns = 80;
    static constexpr int rows = 25;

    ScreenBuffer();

    // Fills the screen with blanks in the current attribute; cursor to (1, 1).
    void clear();
    // Moves the cursor; a position off the screen is ignored, as on the PC.
    void gotoXY(int x, int y);
    void setAttribute(std::uint8_t attr) { attr_ = attr; }
    std::uint8_t attribute() const { return attr_; }

    // Writes at the cursor in the current attribute. CR returns to column 1,
    // LF moves down a row, BS moves left, BEL shows nothing; every other byte
    // takes a cell. Past column 80 the text wraps; below row 25 the screen
    // scrolls up.
    void write(std::string_view bytes);
    // Writes as write() does, except that every byte, control codes
    // included, takes one cell: text typed by the user, which shows each
    // control code as its PC glyph.
    void writeCells(std::string_view bytes);

    int cursorX() const { return x_; }
    int cursorY() const { return y_; }
    const Cell& cell(int x, int y) const { return cells_[index(x, y)]; }
    // The bytes of one row, trailing blanks included (80 bytes).
    std::string rowText(int y) const;

private:
    static int index(int x, int y) { return (y - 1) * columns + (x - 1); }
    void lineFeed();
    void putCell(std::uint8_t byte);

    std::array<Cell, columns * rows> cells_{};
    int x_ = 1;
    int y_ = 1;
    std::uint8_t attr_ = 7;
};
