#pragma once
// The copy of the verse being read, and the context file that receives it
// for every verse holding a hit: the verse's reference, then its text.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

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

    // The most lines one verse's copy keeps. Text a verse holds past this
    // bound is dropped; the storage is allocated once and never grows.
    static constexpr std::uint16_t maxLines = 1024;

private:
    using Line = BoundedString<70>;

    void append(std::string_view bytes);
    void nextLine();

    FileWriter& file_;
    std::vector<Line> lines_;        // line k of the copy is lines_[k - 1]
    std::uint16_t lineIndex_ = 1;    // the line now being filled, 1..maxLines
    std::uint16_t usedLines_ = 1;    // highest line filled since the copy was last emptied
    bool capture_ = true;            // cleared by '@', '$', '&' up to the next LF or verse start
    bool full_ = false;              // the copy went past maxLines: it takes nothing more
    // The line that the end-of-text byte would have ended had it been kept
    // (0 = none): the flush must not take that line for one ending in a digit.
    std::uint16_t endMarkLine_ = 0;
};
