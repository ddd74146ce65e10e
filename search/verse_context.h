#pragma once
// The copy of the verse being read, and the context file that receives it
// for every verse holding a hit: the verse's reference, then its text.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "common/book_format.h"
#include "files/file_reader.h"
#include "files/file_writer.h"
#include "search/scan_state.h"
#include "search/stop_search.h"

class VerseContext {
public:
    // The footnote bytes stop the capture up to the next LF (or verse start).
    static constexpr std::array<std::uint8_t, 3> exclusions = bookFormat::footnoteBytes;
    static constexpr std::uint8_t lineFeed = bookFormat::lineFeed;

    // A verse's bytes are applied to the copy only when a verse with a hit
    // ends: the copy is a function of those bytes alone (and of which the
    // marker step read), so applying them late gives the same record, and a
    // verse without a hit costs nothing but its boundary. Until then they
    // stay in the reader's block; when the block is replaced, up to this many
    // bytes are kept in a copy of their own, and beyond that they are applied.
    // 0 keeps none past its block.
    static constexpr std::size_t defaultDeferredBytes = 64 * 1024;

    // level: the searches' SIMD level; throws std::invalid_argument for one
    // this processor cannot run.
    VerseContext(FileWriter& contextFile, SimdLevel level, std::size_t deferredBytes = defaultDeferredBytes);

    // The block header of a run: a line of braces and asterisks, the phrase
    // (or what stands for it, of any length), the line again.
    void writeHeader(std::string_view phrase);
    // Before each book: the copy starts at its first line.
    void startBook();

    // The hooks of context_hooks.h.
    void resume(const std::uint8_t* at) { from_ = at; }
    void captureMarker(std::uint8_t ch, const std::uint8_t* after) {
        // A 26 is applied alike by either step: it needs no mark, and the
        // one the reader makes up at the end is in no block.
        if (ch == endOfText || from_ == nullptr) return;
        markRead(after - 1);
    }
    void blockEnds(const std::uint8_t* end) {
        if (from_ != nullptr) keep(end);
    }
    void blockBegins(const std::uint8_t* start, bool atEnd) {
        if (from_ == nullptr) return;
        from_ = start;
        if (atEnd) keepEndOfText();
    }
    // Inline: it runs at every verse, nearly always without a record to write.
    void verseBoundary(ScanState& state, const std::uint8_t* at) {
        if (state.pending) flush(state, at);
        state.pending = false;
        resetContext();
    }
    void endOfBook(ScanState& state, const std::uint8_t* at);

    // The most lines one verse's copy keeps. Text a verse holds past this
    // bound is dropped; the storage is allocated once and never grows.
    static constexpr std::uint16_t maxLines = 1024;

private:
    using Line = BoundedString<bookFormat::contextLineWidth>;

    static constexpr std::uint8_t carriageReturn = bookFormat::carriageReturn;
    static constexpr std::uint8_t endOfText = FileReader::endOfText;
    static constexpr bool isExclusion(std::uint8_t c) { return bookFormat::isFootnoteByte(c); }
    // The bytes whose main-step capture is more than appending them.
    static constexpr std::array<std::uint8_t, 5> captureChanges = {exclusions[0], exclusions[1], exclusions[2],
                                                                   lineFeed, endOfText};
    static constexpr bool changesCapture(std::uint8_t c) {
        return std::find(captureChanges.begin(), captureChanges.end(), c) != captureChanges.end();
    }

    // Empties the copy and pauses capture, at a verse boundary.
    void resetContext() {
        from_ = nullptr;
        deferredSize_ = 0;  // what a verse without a hit left is never applied
        markedWords_ = 0;
        // Lines past usedLines_ were never filled since the last reset, so only
        // those up to it need emptying: a verse start costs what the verse used.
        for (std::uint16_t k = 1; k <= usedLines_; ++k) lines_[k - 1].clear();
        lineIndex_ = 1;
        usedLines_ = 1;
        capture_ = true;
        full_ = false;
        endMarkLine_ = 0;
    }
    // The copy's rules, one read at a time: after a read of the main step,
    // after a read of the marker step, and for a run of main-step reads.
    void stepMain(std::uint8_t ch);
    void stepMarker(std::uint8_t ch);
    void stepRun(std::span<const std::uint8_t> bytes);
    // Writes the record of the verse that ends at `at`.
    void flush(ScanState& state, const std::uint8_t* at);
    // The record of a verse whose bytes, all in the block, are plain text
    // and line ends, written from them without the copy: false, writing
    // nothing, for any other verse (see the definition).
    bool flushPlain(const VerseRef& ref, const std::uint8_t* at);
    // Writes a record from its lines, count of them: line(k), k = 0.., is
    // line k + 1 as a string_view, from whose first byte 70 can be read.
    // endMarkLine as endMarkLine_.
    template <class LineAt>
    void writeRecord(const VerseRef& ref, std::size_t count, std::size_t endMarkLine, const LineAt& line);
    // The verse's bytes so far are the kept ones, then those of the block
    // from from_ on. Applies the kept ones and the block's up to `to`, in
    // their order, each in the form it was read; none are kept after.
    void applyUpTo(const std::uint8_t* to);
    // Before the block goes: keeps its bytes from from_ to end, or applies them.
    void keep(const std::uint8_t* end);
    // The 26 the reader makes up at the end, kept as a byte of the verse.
    void keepEndOfText();
    // Notes that the marker step read the verse's byte at `at` in the block.
    void markRead(const std::uint8_t* at);
    // Notes that the marker step read the verse's byte number `at`.
    void markAt(std::size_t at);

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
    // Line k of the copy is lines_[k - 1]. Room for maxLines is reserved at
    // once, but a line is made only when the copy first reaches it: it holds
    // at least lineIndex_ and usedLines_ lines.
    std::vector<Line> lines_;
    std::uint16_t lineIndex_ = 1;    // the line now being filled, 1..maxLines
    std::uint16_t usedLines_ = 1;    // highest line filled since the copy was last emptied
    bool capture_ = true;            // cleared by a footnote byte up to the next LF or verse start
    bool full_ = false;              // the copy went past maxLines: it takes nothing more
    // The line that the end-of-text byte would have ended had it been kept
    // (0 = none): the flush must not take that line for one ending in a digit.
    std::uint16_t endMarkLine_ = 0;

    // Where the verse's bytes not yet kept or applied start in the reader's
    // block; null while capture is paused.
    const std::uint8_t* from_ = nullptr;
    // The verse's bytes from earlier blocks, not yet applied, in order.
    // Allocated once and left unfilled: only deferred_[0, deferredSize_)
    // is ever read.
    std::unique_ptr<std::uint8_t[]> deferred_;
    std::size_t deferredCapacity_ = 0;
    std::size_t deferredSize_ = 0;
    // Bit i of markers_ (bit i % 64 of word i / 64) is set when the marker
    // step read byte i of the verse's bytes not yet applied: the kept ones,
    // then the block's. Only words [0, markedWords_) are meaningful: a word
    // is cleared when the first marker lands in or past it, so the set costs
    // nothing to make or to empty.
    static constexpr std::size_t wordBits = 64;
    std::unique_ptr<std::uint64_t[]> markers_;
    std::size_t markerWords_ = 0;  // allocated
    std::size_t markedWords_ = 0;
    StopSet captureStops_;  // captureChanges, for the search of level_
    SimdLevel level_;
};

inline void VerseContext::markRead(const std::uint8_t* at) {
    std::size_t number = deferredSize_ + static_cast<std::size_t>(at - from_);
    if (number >= markerWords_ * wordBits) {
        // No room to note it: what comes before it is applied now.
        applyUpTo(at);
        from_ = at;
        number = 0;
        if (markerWords_ == 0) {
            stepMarker(*at);
            from_ = at + 1;
            return;
        }
    }
    markAt(number);
}

inline void VerseContext::markAt(std::size_t at) {
    const std::size_t word = at / wordBits;
    while (markedWords_ <= word) markers_[markedWords_++] = 0;
    markers_[word] |= std::uint64_t{1} << (at % wordBits);
}

inline void VerseContext::nextLine() {
    if (full_) return;
    if (lineIndex_ == maxLines) {
        full_ = true;
        return;
    }
    ++lineIndex_;
    usedLines_ = std::max(usedLines_, lineIndex_);
    if (lineIndex_ > lines_.size()) lines_.emplace_back();
}

// The end-of-text byte is kept out of the copy: in the context file it would
// cut the file there at a later appending run. It still ends its line as a
// non-digit would (when it would have fitted), which the flush must know.
inline void VerseContext::markEndOfText() {
    if (!full_ && lines_[lineIndex_ - 1].size() < Line::capacity) endMarkLine_ = lineIndex_;
}

inline void VerseContext::stepMain(std::uint8_t ch) {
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

inline void VerseContext::stepMarker(std::uint8_t ch) {
    if (!capture_) return;
    if (ch == endOfText) {
        markEndOfText();
        return;
    }
    const char c = static_cast<char>(ch);
    append(std::string_view(&c, 1));
    if (ch == carriageReturn) nextLine();
}
