#include "search/verse_context.h"

#include <algorithm>

namespace {

constexpr std::uint8_t lineFeed = 10;
constexpr std::uint8_t carriageReturn = 13;
constexpr std::uint8_t endOfText = 26;
constexpr std::string_view crLf = "\r\n";
constexpr std::string_view headerRule = "{*************************}\r\n";

constexpr bool isExclusion(std::uint8_t c) { return c == '@' || c == '$' || c == '&'; }

}  // namespace

VerseContext::VerseContext(FileWriter& contextFile) : file_(contextFile), lines_(maxLines) {}

void VerseContext::writeHeader(const Text& phrase) {
    file_.write(headerRule);
    file_.write(phrase);
    file_.write(crLf);
    file_.write(headerRule);
}

void VerseContext::startBook() {
    lineIndex_ = 1;
    full_ = false;
}

void VerseContext::resetContext() {
    // Lines past usedLines_ were never filled since the last reset, so only
    // those up to it need emptying: a verse start costs what the verse used.
    for (std::uint16_t k = 1; k <= usedLines_; ++k) lines_[k - 1].clear();
    lineIndex_ = 1;
    usedLines_ = 1;
    capture_ = true;
    full_ = false;
    endMarkLine_ = 0;
}

void VerseContext::append(std::string_view bytes) {
    if (full_ || bytes.empty()) return;
    Line& line = lines_[lineIndex_ - 1];
    std::size_t room = Line::capacity - line.size();
    if (room == 0) return;
    line.append(bytes.substr(0, std::min(room, bytes.size())));
    endMarkLine_ = 0;
}

void VerseContext::nextLine() {
    if (full_) return;
    if (lineIndex_ == maxLines) {
        full_ = true;
        return;
    }
    ++lineIndex_;
    usedLines_ = std::max(usedLines_, lineIndex_);
}

void VerseContext::captureMain(std::uint8_t ch) {
    if (isExclusion(ch)) capture_ = false;
    if (capture_) {
        if (ch == endOfText) {
            // Kept out of the copy: in the context file it would cut the file
            // there at a later appending run. It still ends its line as a
            // non-digit would, which the flush must know.
            if (!full_ && lines_[lineIndex_ - 1].size() < Line::capacity) endMarkLine_ = lineIndex_;
        } else {
            const char c = static_cast<char>(ch);
            append(std::string_view(&c, 1));
        }
        if (ch == lineFeed) nextLine();
    }
    if (ch == lineFeed) capture_ = true;
}

void VerseContext::capturePlain(std::span<const std::uint8_t> bytes) {
    // None of these bytes changes capture or the line, so the step per byte
    // comes down to appending what still fits on the current line.
    if (!capture_) return;
    append(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void VerseContext::captureMarker(std::uint8_t ch) {
    if (!capture_) return;
    if (ch == endOfText) {
        if (!full_ && lines_[lineIndex_ - 1].size() < Line::capacity) endMarkLine_ = lineIndex_;
        return;
    }
    const char c = static_cast<char>(ch);
    append(std::string_view(&c, 1));
    if (ch == carriageReturn) nextLine();
}

void VerseContext::flush(const ScanState& state) {
    file_.write(makeVerseRef(state));
    file_.write(crLf);

    // The last line holds the first digit of the verse number that ends this
    // verse, with whatever preceded it on that line: none of it is this verse.
    std::uint16_t last = lineIndex_;
    if (last >= 1) {
        const Line& line = lines_[last - 1];
        if (!line.empty() && isDigit(static_cast<std::uint8_t>(line.back())) && endMarkLine_ != last) --last;
    }

    // The last line that starts with CR is a blank line (before a heading, or
    // the line end after a two-digit chapter number): drop it.
    std::uint16_t crLine = 0;
    for (std::uint16_t k = 1; k <= last; ++k) {
        const Line& line = lines_[k - 1];
        if (!line.empty() && static_cast<std::uint8_t>(line[0]) == carriageReturn) crLine = k;
    }
    if (crLine > 0) {
        for (std::uint16_t k = crLine; k < last; ++k) lines_[k - 1] = lines_[k];
        --last;
    }
    lineIndex_ = last;

    for (std::uint16_t k = 1; k <= last; ++k) file_.write(lines_[k - 1]);
    file_.write(crLf);
}

void VerseContext::verseBoundary(ScanState& state) {
    if (state.pending) flush(state);
    state.pending = false;
    resetContext();
}

void VerseContext::endOfBook(ScanState& state) {
    if (state.pending) flush(state);
    state.pending = false;
    resetContext();
}
