#pragma once
// The four points at which the scanner hands the text of a verse to the
// verse context. The short edition passes NoContext, whose hooks compile to
// nothing; the extended edition passes a VerseContext with the same members.

#include <array>
#include <cstdint>
#include <span>

#include "search/scan_state.h"

struct NoContext {
    // False: the scanner need not stop at the bytes only the context cares about.
    static constexpr bool active = false;
    // The bytes the context reacts to besides the end of text: the scanner
    // hands each of them to captureMain alone, never to capturePlain.
    static constexpr std::array<std::uint8_t, 0> reactsTo{};

    // After each read of the main step.
    void captureMain(std::uint8_t) {}
    // Bytes the main step read that are neither in reactsTo nor 26: the
    // same as captureMain on each of them, in bulk.
    void capturePlain(std::span<const std::uint8_t>) {}
    // After each read inside the marker step.
    void captureMarker(std::uint8_t) {}
    // At a verse number or a chapter heading, before chapter or verse change:
    // writes the record of the verse that ends if it held a hit, clears
    // pending, empties the copy.
    void verseBoundary(ScanState&) {}
    // When a book's scan ends.
    void endOfBook(ScanState&) {}
};
