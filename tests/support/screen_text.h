#pragma once
// Screen rows as text, for comparisons in tests.

#include <string>

#include "console/screen_buffer.h"

// Row y (1..25) without its trailing blanks.
inline std::string trimmedRow(const ScreenBuffer& screen, int y) {
    std::string row = screen.rowText(y);
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}
