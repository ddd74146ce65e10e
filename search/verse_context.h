#pragma once
// The copy of the verse being read, and the context file that receives it
// for every verse holding a hit: the verse's reference, then its text.

#include <cstdint>
#include <span>

#include "platform/file_writer.h"
#include "search/scan_state.h"

class VerseContext {
public:
    static constexpr bool active = true;

    explicit VerseContext(FileWriter& contextFile);

    // The block header of a run: a line of braces and asterisks, the phrase, the line again.
    void writeHeader(const Text& phrase);
    // Before each book: the copy starts at its first line.
    void startBook();

    // The hooks of context_hooks.h.
    void resetContext();
    void captureMain(std::uint8_t ch);
    void capturePlain(std::span<const std::uint8_t> bytes);
    void captureMarker(std::uint8_t ch);
    void verseBoundary(ScanState& state);
    void endOfBook(ScanState& state);

    // Writes the record of the verse now ending.
    void flush(const ScanState& state);

private:
    FileWriter& file_;
    // (the copy itself: see verse_context.cpp)
};
