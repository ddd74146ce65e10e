#pragma once
// The one-line input field: typing, a few editing keys, and the 18 Polish
// letters on Ctrl (capitals) and Alt (small letters), giving code page 852.

#include <cstdint>

#include "common/bounded_string.h"
#include "console/console.h"

class LineEditor {
public:
    explicit LineEditor(Console& console) : console_(console) {}

    // Edits a field of maxLen cells whose first cell is column x, row y
    // (1-based), starting from initial (cut to maxLen). Ends on Enter with the
    // text, or on Escape with "!!!!!!!!!!". The field is drawn in attribute
    // 112; on return the attribute is 15. Keeps no state between calls.
    Text editField(std::uint8_t x, std::uint8_t y, std::uint8_t maxLen, const Text& initial);

private:
    Console& console_;
};
