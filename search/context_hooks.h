#pragma once
// The points at which the scanner shows the text of a verse to the verse
// context. The short edition passes NoContext, whose hooks compile to
// nothing; the extended edition passes a VerseContext with the same members.
//
// A verse's text is every byte the scanner reads from its capture's start
// (resume) to the next verse boundary, in order: the bytes of a verse number
// after its first digit, the byte that ends it, and the bytes after a
// heading's marker up to the byte after its number are read with capture
// paused (from the boundary to the next resume). The bytes are not handed
// over: they stay in the reader's block, where the hooks point, until the
// block is replaced (blockEnds and blockBegins, from the scanner's cursor).

#include <cstdint>

#include "search/scan_state.h"

struct NoContext {
    // Capture starts again at the next byte read, which is at `at` in the block.
    void resume(const std::uint8_t*) {}
    // The marker step read ch, the byte before `after`.
    void captureMarker(std::uint8_t, const std::uint8_t*) {}
    // The block, whose bytes end at `end`, is about to be replaced.
    void blockEnds(const std::uint8_t*) {}
    // The next block starts at `start`, and its first byte was just taken;
    // or, atEnd, the text has ended: the block is empty, and the 26 just
    // taken stands in no block.
    void blockBegins(const std::uint8_t*, bool) {}
    // At a verse number or a chapter heading, before chapter or verse change,
    // with the next byte to read at `at`: writes the record of the verse that
    // ends if it held a hit, clears pending, empties the copy, pauses capture.
    void verseBoundary(ScanState&, const std::uint8_t*) {}
    // When a book's scan ends, with the next byte to read at `at`.
    void endOfBook(ScanState&, const std::uint8_t*) {}
};
