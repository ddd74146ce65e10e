#pragma once
// The copy of the verse being read, and the context file that receives it
// for every verse holding a hit: the verse's reference, then its text.

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "files/file_reader.h"
#include "files/file_writer.h"
#include "search/scan_state.h"

class VerseContext {
public:
    static constexpr bool active = true;

    // '@', '$' and '&' stop the capture up to the next LF (or verse start).
    static constexpr std::array<std::uint8_t, 3> exclusions = {'@', '$', '&'};
    static constexpr std::uint8_t lineFeed = 10;
    // The bytes that change what captureMain does (see context_hooks.h).
    static constexpr std::array<std::uint8_t, 4> reactsTo = {exclusions[0], exclusions[1], exclusions[2], lineFeed};

    explicit VerseContext(FileWriter& contextFile);

    // The block header of a run: a line of braces and asterisks, the phrase, the line again.
    void writeHeader(const Text& phrase);
    // Before each book: the copy starts at its first line.
    void startBook();

    // The hooks of context_hooks.h.
    void resetContext();
    void captureMain(std::uint8_t ch);
    // Inline: the scanner hands over most of the text this way.
    void capturePlain(std::span<const std::uint8_t> bytes) {
        // None of these bytes changes capture or the line, so the step per
        // byte comes down to appending what still fits on the current line.
        if (capture_) append(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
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

    static constexpr std::uint8_t carriageReturn = 13;
    static constexpr std::uint8_t endOfText = FileReader::endOfText;
    static constexpr bool isExclusion(std::uint8_t c) {
        return std::find(exclusions.begin(), exclusions.end(), c) != exclusions.end();
    }

    void append(std::string_view bytes) {
        if (full_ || bytes.empty()) return;
        Line& line = lines_[lineIndex_ - 1];
        if (line.size() == Line::capacity) return;
        line.append(bytes);  // keeps what fits
        endMarkLine_ = 0;
    }
    void nextLine();
    void markEndOfText();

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

// Inline: the scanner calls these for every byte it does not pass over in bulk.

inline void VerseContext::nextLine() {
    if (full_) return;
    if (lineIndex_ == maxLines) {
        full_ = true;
        return;
    }
    ++lineIndex_;
    usedLines_ = std::max(usedLines_, lineIndex_);
}

// The end-of-text byte is kept out of the copy: in the context file it would
// cut the file there at a later appending run. It still ends its line as a
// non-digit would (when it would have fitted), which the flush must know.
inline void VerseContext::markEndOfText() {
    if (!full_ && lines_[lineIndex_ - 1].size() < Line::capacity) endMarkLine_ = lineIndex_;
}

inline void VerseContext::captureMain(std::uint8_t ch) {
    if (isExclusion(ch)) capture_ = false;
    if (capture_) {
        if (ch == endOfText) {
            markEndOfText();
        } else {
            const char c = static_cast<char>(ch);
            append(std::string_view(&c, 1));
        }
        if (ch == lineFeed) nextLine();
    }
    if (ch == lineFeed) capture_ = true;
}

inline void VerseContext::captureMarker(std::uint8_t ch) {
    if (!capture_) return;
    if (ch == endOfText) {
        markEndOfText();
        return;
    }
    const char c = static_cast<char>(ch);
    append(std::string_view(&c, 1));
    if (ch == carriageReturn) nextLine();
}
