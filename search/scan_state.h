#pragma once
// The state of one search run, shared by the driver, the scanner and the
// verse context. Fields not reset by a step keep their values from book to book.

#include <cstdint>

#include "common/bounded_string.h"

struct ScanState {
    Text phrase;                    // the search phrase, set once by the driver
    Text chapterMarker;             // "ROZDZIA", set by the driver before the first book
    Text chapter;                   // digits of the current chapter number
    Text verse;                     // digits of the current verse number
    Text bookName;                  // the book being scanned, set by the driver
    std::int64_t total = 0;         // hits in the run; exact however many there are
    std::int16_t perLine = 0;       // references on the current reference list line, 0..4
    std::int16_t lastPerLine = 0;   // perLine after the latest hit; 0 if none
    bool pending = false;           // a hit occurred in the current verse
    // The reference of bookName, chapter and verse, kept from hit to hit:
    // refCurrent is cleared by whatever changes one of the three.
    BoundedString<18> ref;
    bool refCurrent = false;
};

// A digit is a byte strictly between '/' and ':'.
constexpr bool isDigit(std::uint8_t c) { return c > 47 && c < 58; }

// bookName + "." + chapter + "," + verse + " " and padding, cut to exactly 18 bytes.
using VerseRef = BoundedString<18>;
VerseRef makeVerseRef(const ScanState& state);

// makeVerseRef(state), built again only when refCurrent is clear.
inline const VerseRef& currentVerseRef(ScanState& state) {
    if (!state.refCurrent) {
        state.ref = makeVerseRef(state);
        state.refCurrent = true;
    }
    return state.ref;
}
