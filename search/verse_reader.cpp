#include "search/verse_reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>

#include "search/hook_scan.h"
#include "search/verse_context.h"

namespace {

bool endsLine(std::string_view bytes, std::size_t at) {
    const auto c = static_cast<std::uint8_t>(bytes[at]);
    return c == bookFormat::lineFeed ||
           (c == bookFormat::carriageReturn &&
            (at + 1 == bytes.size() || static_cast<std::uint8_t>(bytes[at + 1]) != bookFormat::lineFeed));
}

// The line ends of a text, 32 bytes at a time: bit k of a block's mask is
// set when the byte at the block's start plus k ends a line. A vector
// makes the mask of a block when the byte after it is in the text (it
// tells a CR LF from a lone CR); a byte loop makes the others, and every
// mask at the table level (endsLine is its twin).
class LineEnds {
public:
    static constexpr std::size_t block = 32;

    LineEnds(std::string_view bytes, SimdLevel level) : bytes_(bytes), vector_(level == SimdLevel::Avx2) {}

    // The mask of the block that starts at `at`, a multiple of 32.
    std::uint32_t maskAt(std::size_t at) {
        if (at != cachedAt_) {
            cached_ = make(at);
            cachedAt_ = at;
        }
        return cached_;
    }

private:
    std::uint32_t make(std::size_t at) const {
#if defined(NTSEARCH_X86)
        if (vector_ && at + block < bytes_.size())
            return vectorMask(reinterpret_cast<const std::uint8_t*>(bytes_.data()) + at);
#endif
        std::uint32_t mask = 0;
        for (std::size_t k = 0; k < block && at + k < bytes_.size(); ++k)
            if (endsLine(bytes_, at + k)) mask |= std::uint32_t{1} << k;
        return mask;
    }
#if defined(NTSEARCH_X86)
    [[gnu::target("avx2")]] static std::uint32_t vectorMask(const std::uint8_t* p) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i after = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
        const __m256i lineFeed = _mm256_set1_epi8(static_cast<char>(bookFormat::lineFeed));
        const __m256i lf = _mm256_cmpeq_epi8(bytes, lineFeed);
        const __m256i cr = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(static_cast<char>(bookFormat::carriageReturn)));
        const __m256i crLf = _mm256_and_si256(cr, _mm256_cmpeq_epi8(after, lineFeed));
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(lf, _mm256_andnot_si256(crLf, cr))));
    }
#endif

    std::string_view bytes_;
    bool vector_;
    std::size_t cachedAt_ = SIZE_MAX;
    std::uint32_t cached_ = 0;
};

// Notes each unit as the scanner starts it, by the hooks' positions in the
// reader's blocks, turned into offsets in the book.
class UnitRecorder {
public:
    // context and ended: the verse context that the same scan drives, and
    // what is told of each unit's end before the context takes the
    // boundary; none for a reading alone.
    UnitRecorder(std::string_view bytes, BookReading& reading, SimdLevel level, VerseContext* context = nullptr,
                 const UnitEnded* ended = nullptr)
        : bytes_(bytes), reading_(reading), context_(context), ended_(ended), lineEnds_(bytes, level) {}

    void resume(const std::uint8_t* at) {
        if (!started_) {
            blockStart_ = at;
            started_ = true;
        }
        if (context_) context_->resume(at);
    }
    void captureMarker(std::uint8_t ch, const std::uint8_t* after) {
        if (context_) context_->captureMarker(ch, after);
    }
    void blockEnds(const std::uint8_t* end) {
        blockOffset_ += static_cast<std::size_t>(end - blockStart_);
        if (context_) context_->blockEnds(end);
    }
    void blockBegins(const std::uint8_t* start, bool atEnd) {
        blockStart_ = start;
        if (context_) context_->blockBegins(start, atEnd);
    }

    // at follows the byte that made the boundary: a verse number's first
    // digit, or the heading word's last letter.
    void verseBoundary(ScanState& state, const std::uint8_t* at) {
        const std::size_t next = offsetOf(at);
        BookUnit unit;
        if (bookFormat::isDigit(static_cast<std::uint8_t>(bytes_[next - 1]))) {
            unit.kind = BookUnit::Kind::Verse;
            unit.offset = next - 1;
        } else {
            unit.kind = BookUnit::Kind::Heading;
            unit.offset = next - bookFormat::headingWord.size();
        }
        closeLast(state, unit.offset);
        if (context_) context_->verseBoundary(state, at);
        placeLine(unit);
        reading_.units.push_back(unit);
    }
    void endOfBook(ScanState& state, const std::uint8_t* at) {
        // The 26 that ended the scan was read: stored in the file, or made
        // up by the reader after the last byte.
        std::size_t end = offsetOf(at);
        if (end > 0 && static_cast<std::uint8_t>(bytes_[end - 1]) == bookFormat::endOfText) --end;
        reading_.textEnd = end;
        reading_.lead = bytes_.substr(0, reading_.units.empty() ? end : reading_.units.front().offset);
        closeLast(state, end);
        if (context_) context_->endOfBook(state, at);
    }

private:
    std::size_t offsetOf(const std::uint8_t* at) const { return blockOffset_ + static_cast<std::size_t>(at - blockStart_); }

    // The unit that ends at `end` takes the numbers in force over it and
    // its text; then it is told, and with a context only that tells the
    // context that the unit holds what it must record.
    void closeLast(ScanState& state, std::size_t end) {
        if (context_) state.pending = false;
        if (reading_.units.empty()) return;
        BookUnit& last = reading_.units.back();
        last.chapter = state.chapter().view();
        last.verse = state.verse().view();
        last.text = bytes_.substr(last.offset, end - last.offset);
        if (ended_) (*ended_)(reading_.units.size() - 1, state);
    }

    // Counts the line ends from where the last unit stood to this one, a
    // block's mask at a time.
    void placeLine(BookUnit& unit) {
        while (lineCounted_ < unit.offset) {
            const std::size_t block = lineCounted_ / LineEnds::block * LineEnds::block;
            const std::size_t upTo = std::min(unit.offset, block + LineEnds::block);
            const std::uint32_t from = ~std::uint32_t{0} << (lineCounted_ - block);
            const std::uint32_t below = upTo - block == LineEnds::block ? ~std::uint32_t{0}
                                                                         : (std::uint32_t{1} << (upTo - block)) - 1;
            if (const std::uint32_t ends = lineEnds_.maskAt(block) & from & below; ends != 0) {
                line_ += static_cast<std::uint64_t>(std::popcount(ends));
                lineStart_ = block + static_cast<std::size_t>(31 - std::countl_zero(ends)) + 1;
            }
            lineCounted_ = upTo;
        }
        unit.line = line_;
        unit.column = unit.offset - lineStart_;
    }

    std::string_view bytes_;
    BookReading& reading_;
    VerseContext* context_;
    const UnitEnded* ended_;
    const std::uint8_t* blockStart_ = nullptr;
    std::size_t blockOffset_ = 0;  // of blockStart_ in the book
    bool started_ = false;
    LineEnds lineEnds_;
    std::size_t lineCounted_ = 0;  // the bytes before this offset are counted in line_
    std::uint64_t line_ = 1;
    std::size_t lineStart_ = 0;
};

}  // namespace

std::uint64_t lineEndsIn(std::string_view bytes) {
    std::uint64_t ends = 0;
    for (std::size_t at = 0; at < bytes.size(); ++at) ends += endsLine(bytes, at) ? 1 : 0;
    return ends;
}

void readBook(std::string_view bytes, BookReading& reading, std::size_t blockSize, SimdLevel level) {
    reading.lead = {};
    reading.units.clear();
    reading.textEnd = 0;
    // Room for a unit in every 32 bytes, where a verse of the real text
    // takes some 120: the units are seldom moved as they come.
    reading.units.reserve(bytes.size() / 32);
    UnitRecorder recorder(bytes, reading, level);
    ScanState state;
    scanForHooks(bytes, state, recorder, blockSize, level);
}

void readBook(std::string_view bytes, BookReading& reading, ScanState& state, VerseContext& context,
              const UnitEnded& ended, SimdLevel level) {
    reading.lead = {};
    reading.units.clear();
    reading.textEnd = 0;
    reading.units.reserve(bytes.size() / 32);
    UnitRecorder recorder(bytes, reading, level, &context, &ended);
    scanForHooks(bytes, state, recorder, FileReader::defaultBlockSize, level);
}

BookReading readBook(std::string_view bytes, std::size_t blockSize, SimdLevel level) {
    BookReading reading;
    readBook(bytes, reading, blockSize, level);
    return reading;
}
