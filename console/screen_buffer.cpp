/*
 * Keeps a text screen in memory as a grid of cells with a cursor counted from 1. Both write
 * functions end in putCell, which stores a byte with the current attribute, advances and wraps;
 * lineFeed scrolls at the bottom.
 */
#include "console/screen_buffer.h"

#include <algorithm>

ScreenBuffer::ScreenBuffer() { cells_.fill(Cell{' ', attr_}); }

void ScreenBuffer::clear() {
    cells_.fill(Cell{' ', attr_});
    x_ = 1;
    y_ = 1;
}

void ScreenBuffer::gotoXY(int x, int y) {
    if (x < 1 || x > columns || y < 1 || y > rows) return;
    x_ = x;
    y_ = y;
}

// The column stays, so a new line at the left edge needs CR as well. On the last row the text
// moves up instead of the cursor.
void ScreenBuffer::lineFeed() {
    if (y_ < rows) {
        ++y_;
        return;
    }
    std::copy(cells_.begin() + columns, cells_.end(), cells_.begin());
    std::fill(cells_.end() - columns, cells_.end(), Cell{' ', attr_});
}

void ScreenBuffer::putCell(std::uint8_t byte) {
    cells_[index(x_, y_)] = Cell{byte, attr_};
    if (++x_ > columns) {
        x_ = 1;
        lineFeed();
    }
}

void ScreenBuffer::write(std::string_view bytes) {
    for (char c : bytes) {
        auto b = static_cast<std::uint8_t>(c);
        switch (b) {
            case 13: x_ = 1; break;
            case 10: lineFeed(); break;
            case 8: if (x_ > 1) --x_; break;
            case 7: break;
            default: putCell(b);
        }
    }
}

// Control bytes are stored as cells here, so 13 takes up a place.
void ScreenBuffer::writeCells(std::string_view bytes) {
    for (char c : bytes) putCell(static_cast<std::uint8_t>(c));
}

std::string ScreenBuffer::rowText(int y) const {
    std::string row;
    row.reserve(columns);
    for (int x = 1; x <= columns; ++x) row += static_cast<char>(cell(x, y).ch);
    return row;
}
