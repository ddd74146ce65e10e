#include "search/verse_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "search/hook_scan.h"

namespace {

bool endsLine(std::string_view bytes, std::size_t at) {
    const auto c = static_cast<std::uint8_t>(bytes[at]);
    return c == bookFormat::lineFeed ||
           (c == bookFormat::carriageReturn &&
            (at + 1 == bytes.size() || static_cast<std::uint8_t>(bytes[at + 1]) != bookFormat::lineFeed));
}

// Notes each unit as the scanner starts it, by the hooks' positions in the
// reader's blocks, turned into offsets in the book.
class UnitRecorder {
public:
    explicit UnitRecorder(std::string_view bytes, BookReading& reading)
        : bytes_(bytes), reading_(reading), nextCr_(nextByte(bookFormat::carriageReturn, 0)),
          nextLf_(nextByte(bookFormat::lineFeed, 0)) {}

    void resume(const std::uint8_t* at) {
        if (!started_) {
            blockStart_ = at;
            started_ = true;
        }
    }
    void captureMarker(std::uint8_t, const std::uint8_t*) {}
    void blockEnds(const std::uint8_t* end) { blockOffset_ += static_cast<std::size_t>(end - blockStart_); }
    void blockBegins(const std::uint8_t* start, bool) { blockStart_ = start; }

    // at follows the byte that made the boundary: a verse number's first
    // digit, or the heading word's last letter.
    void verseBoundary(ScanState& state, const std::uint8_t* at) {
        closeLast(state);
        const std::size_t next = offsetOf(at);
        BookUnit unit;
        if (bookFormat::isDigit(static_cast<std::uint8_t>(bytes_[next - 1]))) {
            unit.kind = BookUnit::Kind::Verse;
            unit.offset = next - 1;
        } else {
            unit.kind = BookUnit::Kind::Heading;
            unit.offset = next - bookFormat::headingWord.size();
        }
        placeLine(unit);
        reading_.units.push_back(unit);
    }
    void endOfBook(ScanState& state, const std::uint8_t* at) {
        closeLast(state);
        // The 26 that ended the scan was read: stored in the file, or made
        // up by the reader after the last byte.
        std::size_t end = offsetOf(at);
        if (end > 0 && static_cast<std::uint8_t>(bytes_[end - 1]) == bookFormat::endOfText) --end;
        reading_.textEnd = end;
        endUnits(end);
    }

private:
    std::size_t offsetOf(const std::uint8_t* at) const { return blockOffset_ + static_cast<std::size_t>(at - blockStart_); }

    // The unit that ends takes the numbers in force over it.
    void closeLast(const ScanState& state) {
        if (reading_.units.empty()) return;
        BookUnit& last = reading_.units.back();
        last.chapter = state.chapter().view();
        last.verse = state.verse().view();
    }

    // The offset of the first byte c at or after from, or the size.
    std::size_t nextByte(std::uint8_t c, std::size_t from) const {
        const void* at = std::memchr(bytes_.data() + from, c, bytes_.size() - from);
        return at == nullptr ? bytes_.size() : static_cast<std::size_t>(static_cast<const char*>(at) - bytes_.data());
    }

    // Only a CR or an LF can end a line: the counting goes from one to the
    // next, which a search finds (lineEndsIn is its byte-by-byte twin).
    void placeLine(BookUnit& unit) {
        for (;;) {
            if (nextCr_ < lineCounted_) nextCr_ = nextByte(bookFormat::carriageReturn, lineCounted_);
            if (nextLf_ < lineCounted_) nextLf_ = nextByte(bookFormat::lineFeed, lineCounted_);
            const std::size_t end = std::min(nextCr_, nextLf_);
            if (end >= unit.offset) break;
            if (endsLine(bytes_, end)) {
                ++line_;
                lineStart_ = end + 1;
            }
            lineCounted_ = end + 1;
        }
        lineCounted_ = std::max(lineCounted_, unit.offset);
        unit.line = line_;
        unit.column = unit.offset - lineStart_;
    }

    // Each unit's text runs to the next one's start, the last to end.
    void endUnits(std::size_t end) {
        std::vector<BookUnit>& units = reading_.units;
        reading_.lead = bytes_.substr(0, units.empty() ? end : units.front().offset);
        for (std::size_t i = 0; i < units.size(); ++i) {
            const std::size_t stop = i + 1 < units.size() ? units[i + 1].offset : end;
            units[i].text = bytes_.substr(units[i].offset, stop - units[i].offset);
        }
    }

    std::string_view bytes_;
    BookReading& reading_;
    const std::uint8_t* blockStart_ = nullptr;
    std::size_t blockOffset_ = 0;  // of blockStart_ in the book
    bool started_ = false;
    std::size_t lineCounted_ = 0;  // the bytes before this offset are counted in line_
    // The first CR and the first LF at or after lineCounted_ (the size when
    // none), once lineCounted_ passed the ones found before.
    std::size_t nextCr_;
    std::size_t nextLf_;
    std::uint64_t line_ = 1;
    std::size_t lineStart_ = 0;
};

}  // namespace

std::uint64_t lineEndsIn(std::string_view bytes) {
    std::uint64_t ends = 0;
    for (std::size_t at = 0; at < bytes.size(); ++at) ends += endsLine(bytes, at) ? 1 : 0;
    return ends;
}

BookReading readBook(std::string_view bytes, std::size_t blockSize) {
    BookReading reading;
    UnitRecorder recorder(bytes, reading);
    ScanState state;
    scanForHooks(bytes, state, recorder, blockSize, bestSimdLevel());
    return reading;
}
