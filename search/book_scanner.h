#pragma once
// The scan of one book: recognises chapter headings ("ROZDZIA" and a number)
// and verse numbers, finds every occurrence of the phrase, and writes each
// as a reference to the reference list. One forward pass over the reader.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "files/file_reader.h"
#include "search/context_hooks.h"
#include "search/reference_list.h"
#include "search/scan_state.h"
#include "search/stop_search.h"

// Reads book to its end (26), updating state. Context is NoContext or
// VerseContext (see context_hooks.h). Skips plain bytes with the search of
// level; throws std::invalid_argument for a level this processor cannot
// run. Throws DosFailure on a failed read or write.
// chapter and verse are emptied first, so text before a book's first heading
// and verse number never carries the previous book's numbers.
template <class Context>
void scanBook(ScanState& state, FileReader& book, ReferenceList& list, Context& context, SimdLevel level);

namespace scanner_detail {

constexpr std::uint8_t markerStart = static_cast<std::uint8_t>(bookFormat::headingWord[0]);

// The bytes the main step must look at itself when no attempt is under way,
// besides the digits (which start verse numbers) and the phrase's first byte:
// a marker start and the end of the text. Any other byte read there fails its
// attempt with nothing matched, so a run of them can be passed over at once.
constexpr std::array<std::uint8_t, 2> scannerStops = {markerStart, FileReader::endOfText};

inline StopSet stopSet(const Text& phrase) {
    static_assert(scannerStops.size() + 1 <= StopSet::maxSingles, "the stop bytes do not fit the vector search");
    std::array<std::uint8_t, StopSet::maxSingles> bytes{};
    std::size_t count = 0;
    for (std::uint8_t b : scannerStops) bytes[count++] = b;
    if (!phrase.empty()) bytes[count++] = static_cast<std::uint8_t>(phrase[0]);
    return StopSet(std::span<const std::uint8_t>(bytes.data(), count));
}

// The reader's buffered bytes as two pointers, kept in registers for the
// whole scan of a book: the scan state's stores (bytes, which may alias any
// object) would otherwise make every read reload the reader's position.
// Tells the context when the block it points into is replaced.
template <class Context>
class Cursor {
public:
    Cursor(FileReader& book, Context& context) : book_(book), context_(context) { load(); }
    ~Cursor() { sync(); }
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    std::uint8_t next() {
        if (p_ != end_) return *p_++;
        return refill();
    }
    std::span<const std::uint8_t> buffered() const { return {p_, static_cast<std::size_t>(end_ - p_)}; }
    // Where the next byte read stands in the block.
    const std::uint8_t* position() const { return p_; }
    void advance(std::size_t count) { p_ += count; }
    bool exhausted() {
        sync();
        return book_.exhausted();
    }

private:
    void load() {
        const std::span<const std::uint8_t> bytes = book_.buffered();
        start_ = p_ = bytes.data();
        end_ = bytes.data() + bytes.size();
    }
    void sync() {
        book_.advance(static_cast<std::size_t>(p_ - start_));
        start_ = p_;
    }
    [[gnu::noinline]] std::uint8_t refill() {
        sync();
        context_.blockEnds(end_);
        const std::uint8_t ch = book_.next();
        load();
        // Only the end of the text gives a byte without a block: once
        // exhausted, the reader has no buffered byte left.
        const bool atEnd = book_.exhausted();
        context_.blockBegins(atEnd ? p_ : p_ - 1, atEnd);
        return ch;
    }

    FileReader& book_;
    Context& context_;
    const std::uint8_t* start_ = nullptr;  // where the reader's position stands
    const std::uint8_t* p_ = nullptr;
    const std::uint8_t* end_ = nullptr;
};

template <SimdLevel Level>
inline std::size_t findStop(const std::uint8_t* p, std::size_t n, const StopSet& stops) {
    if constexpr (Level == SimdLevel::Avx2) {
        return findStopAvx2(p, n, stops);
    } else if constexpr (Level == SimdLevel::Sse2) {
        return findStopSse2(p, n, stops);
    } else {
        return findStopTable(p, n, stops);
    }
}

template <SimdLevel Level>
inline std::size_t findStopCounting(const std::uint8_t* p, std::size_t n, const StopSet& stops, std::uint8_t byte,
                                    std::size_t& count) {
#if defined(NTSEARCH_X86)
    if constexpr (Level == SimdLevel::Avx2) return findStopCountingAvx2(p, n, stops, byte, count);
    if constexpr (Level == SimdLevel::Sse2) return findStopCountingSse2(p, n, stops, byte, count);
#endif
    return findStopCountingTable(p, n, stops, byte, count);
}

// The attempt under way at the phrase, the scanner's own. A local of the
// scan, so that its fields stay in registers while the scan stores bytes
// elsewhere (bytes may alias any object whose address is known outside).
struct Attempt {
    std::uint8_t ch = 0;           // the character read last
    // How many bytes of phrase the attempt has matched, at most 255: what it
    // matched is always phrase's beginning, so this tells it all.
    std::uint8_t matchedLength = 0;
    std::uint8_t phrasePos = 1;    // 1-based position in phrase of the next character to match
    bool mismatch = false;         // the attempt (or the marker's scan) failed
    std::uint8_t markerPos = 1;    // 1-based position in the chapter marker

    void countMatched() {
        if (matchedLength < Text::capacity) ++matchedLength;
    }
};

// phrase.byteAtPosition(p) for every value p of a position (0..255): a position that
// holds no byte of the phrase yields -1, which no byte equals.
struct PhraseBytes {
    explicit PhraseBytes(const Text& phrase) {
        for (std::size_t p = 0; p < at.size(); ++p) at[p] = static_cast<std::int16_t>(phrase.byteAtPosition(p));
    }
    std::array<std::int16_t, 256> at;
};

// At an attempt start: takes the buffered bytes up to the next stop byte,
// leaving the attempt as the main step would after failing on each of them.
template <SimdLevel Level, class Context>
inline void skipPlain(Attempt& a, Cursor<Context>& book, const StopSet& stops) {
    const std::span<const std::uint8_t> bytes = book.buffered();
    const std::size_t i = findStop<Level>(bytes.data(), bytes.size(), stops);
    if (i == 0) return;
    a.ch = bytes[i - 1];
    book.advance(i);
}

// At an attempt start, for a phrase of one byte: takes the buffered bytes
// up to the next stop of the scanner's own (plainStops: the digits, a marker
// start, the end), with a hit for each phrase byte among them, and leaves
// the attempt as the main step would after each of them. There, every
// phrase byte is an attempt of its own that matches; a phrase byte that is
// itself such a stop is never among them, and goes to the main step.
template <SimdLevel Level, class Context>
inline void hitPlain(ScanState& s, Attempt& a, Cursor<Context>& book, const StopSet& plainStops,
                     std::uint8_t phraseByte, ReferenceList& list) {
    const std::span<const std::uint8_t> bytes = book.buffered();
    std::size_t hits = 0;
    const std::size_t i = findStopCounting<Level>(bytes.data(), bytes.size(), plainStops, phraseByte, hits);
    if (i == 0) return;
    list.addReferences(s, static_cast<std::uint32_t>(hits));
    a.ch = bytes[i - 1];
    book.advance(i);
}

template <class Context>
inline std::uint8_t readNext(Attempt& a, Cursor<Context>& book) {
    a.ch = book.next();
    return a.ch;
}

// Entered with ch = 'R' from the main step. Leaves ch at the byte that broke
// the marker, or after a complete heading at the last byte of its number.
template <class Context>
inline void markerStep(ScanState& s, Attempt& a, const PhraseBytes& phrase, Cursor<Context>& book,
                       Context& context) {
    do {
        ++a.markerPos;
        // A byte that does not match the phrase is passed over here, not failed.
        if (phrase.at[a.phrasePos] == a.ch) {
            a.countMatched();
            ++a.phrasePos;
        }
        a.ch = book.next();
        context.captureMarker(a.ch, book.position());
        if (s.chapterMarker.byteAtPosition(a.markerPos) != a.ch) a.mismatch = true;
    } while (!a.mismatch && a.markerPos != s.chapterMarker.size());
    if (a.mismatch) return;

    // The seventh letter is read but not matched. Everything up to the first
    // digit is skipped, a stored 26 included; only the real end stops the
    // skip, and the book then ends with no chapter number.
    context.verseBoundary(s, book.position());
    s.clearChapter();
    do {
        readNext(a, book);
        if (a.ch == FileReader::endOfText && book.exhausted()) return;
    } while (!bookFormat::isDigit(a.ch));
    s.appendChapterDigit(static_cast<char>(a.ch));
    // One or two digits: a third one is read by the next main step and so
    // starts a verse number.
    static_assert(bookFormat::maxChapterDigits == 2);
    if (bookFormat::isDigit(readNext(a, book))) s.appendChapterDigit(static_cast<char>(a.ch));
    context.resume(book.position());
}

// Entered with ch a digit from the main step; leaves ch at the non-digit
// that ends the number. The other digits are neither captured nor matched.
template <class Context>
inline void verseNumber(ScanState& s, Attempt& a, Cursor<Context>& book, Context& context) {
    context.verseBoundary(s, book.position());
    s.clearVerse();
    s.appendVerseDigit(static_cast<char>(a.ch));
    while (bookFormat::isDigit(readNext(a, book))) s.appendVerseDigit(static_cast<char>(a.ch));
    context.resume(book.position());
}

inline void matchStep(Attempt& a, const PhraseBytes& phrase) {
    a.markerPos = 1;
    a.mismatch = false;
    if (phrase.at[a.phrasePos] == a.ch) {
        ++a.phrasePos;
        a.countMatched();
    } else {
        a.mismatch = true;
    }
}

}  // namespace scanner_detail

namespace scanner_detail {

template <SimdLevel Level, class Context>
inline void scanAt(ScanState& state, FileReader& reader, ReferenceList& list, Context& context) {
    ScanState& s = state;
    Cursor<Context> book(reader, context);
    context.resume(book.position());
    s.clearChapter();
    s.clearVerse();
    // An empty phrase makes every attempt a hit, so no byte may be passed over.
    const bool canSkip = !s.phrase.empty();
    const StopSet stops = stopSet(s.phrase);
    const bool byByte = s.phrase.size() == 1;
    const StopSet plainStops = stopSet(Text());
    const auto phraseByte = static_cast<std::uint8_t>(s.phrase[0]);
    const PhraseBytes phrase(s.phrase);
    const std::size_t phraseEnd = s.phrase.size() + 1;
    const std::size_t phraseSize = s.phrase.size();
    Attempt a;

    for (;;) {
        // Attempt start.
        a.mismatch = false;
        a.markerPos = 1;
        a.matchedLength = 0;
        a.phrasePos = 1;
        if (byByte)
            hitPlain<Level>(s, a, book, plainStops, phraseByte, list);
        else if (canSkip)
            skipPlain<Level>(a, book, stops);

        // An attempt runs across verse numbers and headings: matched and
        // phrasePos are left alone there.
        do {
            a.ch = book.next();
            // The byte that ends a marker or a number goes to the match step
            // untested, so it starts neither a marker nor a verse number.
            if (a.ch == markerStart) {
                markerStep(s, a, phrase, book, context);
            } else if (bookFormat::isDigit(a.ch)) {
                verseNumber(s, a, book, context);
            }
            matchStep(a, phrase);
        } while (!a.mismatch && a.phrasePos != phraseEnd);

        if (a.matchedLength == phraseSize) list.addReference(s);
        // The failing byte is consumed: the next attempt starts after it.
        if (a.ch == FileReader::endOfText) break;
    }
    context.endOfBook(s, book.position());
}

// One copy of the whole scan per level, each with its search inlined: the
// vector instructions of a level run only in its own copy.
template <class Context>
[[gnu::flatten]] void scanTable(ScanState& s, FileReader& b, ReferenceList& l, Context& c) {
    scanAt<SimdLevel::Table>(s, b, l, c);
}
#if defined(NTSEARCH_X86)
template <class Context>
[[gnu::flatten, gnu::target("sse2")]] void scanSse2(ScanState& s, FileReader& b, ReferenceList& l, Context& c) {
    scanAt<SimdLevel::Sse2>(s, b, l, c);
}
template <class Context>
[[gnu::flatten, gnu::target("avx2,popcnt")]] void scanAvx2(ScanState& s, FileReader& b, ReferenceList& l, Context& c) {
    scanAt<SimdLevel::Avx2>(s, b, l, c);
}
#endif

}  // namespace scanner_detail

template <class Context>
void scanBook(ScanState& state, FileReader& book, ReferenceList& list, Context& context, SimdLevel level) {
    using namespace scanner_detail;
    requireSimdLevel(level);
#if defined(NTSEARCH_X86)
    switch (level) {
        case SimdLevel::Avx2: return scanAvx2(state, book, list, context);
        case SimdLevel::Sse2: return scanSse2(state, book, list, context);
        case SimdLevel::Table: break;
    }
#endif
    scanTable(state, book, list, context);
}
