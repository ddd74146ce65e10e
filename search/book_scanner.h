#pragma once
// The scan of one book: recognises chapter headings ("ROZDZIA" and a number)
// and verse numbers, finds every occurrence of the phrase, and writes each
// as a reference to the reference list. One forward pass over the reader.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "files/file_reader.h"
#include "search/context_hooks.h"
#include "search/reference_list.h"
#include "search/scan_state.h"

// Reads book to its end (26), updating state. Context is NoContext or
// VerseContext (see context_hooks.h). Throws DosFailure on a failed read or write.
// chapter and verse are emptied first, so text before a book's first heading
// and verse number never carries the previous book's numbers.
template <class Context>
void scanBook(ScanState& state, FileReader& book, ReferenceList& list, Context& context);

namespace scanner_detail {

constexpr std::uint8_t markerStart = 'R';

// 1 for every byte the main step must look at itself when no attempt is under
// way: it may start a marker, a verse number, a match, end the text, or (with
// a context) change what the context captures. Any other byte read there
// fails its attempt with nothing matched, so a run of them can be passed over
// at once.
using StopBytes = std::array<std::uint8_t, 256>;

inline StopBytes stopBytes(const Text& phrase, bool withContext) {
    StopBytes stops{};
    stops[markerStart] = 1;
    for (std::uint8_t d = '0'; d <= '9'; ++d) stops[d] = 1;
    stops[FileReader::endOfText] = 1;
    if (!phrase.empty()) stops[static_cast<std::uint8_t>(phrase[0])] = 1;
    if (withContext) {
        stops['@'] = 1;
        stops['$'] = 1;
        stops['&'] = 1;
        stops['\n'] = 1;
    }
    return stops;
}

// The stop bytes again, in the form the 16-byte search below compares with:
// the single bytes besides the digits (at most seven), each broadcast.
struct StopVectors {
#if defined(__SSE2__)
    __m128i single[7];
    int count = 0;
#endif
};

inline StopVectors stopVectors(const StopBytes& stops) {
    StopVectors v;
#if defined(__SSE2__)
    for (int b = 0; b < 256; ++b)
        if (stops[b] && !isDigit(static_cast<std::uint8_t>(b)) && v.count < 7)
            v.single[v.count++] = _mm_set1_epi8(static_cast<char>(b));
#else
    (void)stops;
#endif
    return v;
}

// The offset of the first stop byte in p[0..n), or n. Sixteen bytes at a
// time where the processor allows; the table decides the rest.
inline std::size_t findStop(const std::uint8_t* p, std::size_t n, const StopBytes& stops,
                            const StopVectors& vectors) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_set1_epi8('0');
    const __m128i nine = _mm_set1_epi8(9);
    for (; i + 16 <= n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // A digit is a byte whose distance above '0' is at most 9.
        const __m128i fromZero = _mm_sub_epi8(bytes, zero);
        __m128i hit = _mm_cmpeq_epi8(_mm_min_epu8(fromZero, nine), fromZero);
        for (int k = 0; k < vectors.count; ++k) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(bytes, vectors.single[k]));
        if (const int mask = _mm_movemask_epi8(hit)) return i + static_cast<std::size_t>(__builtin_ctz(mask));
    }
#else
    (void)vectors;
#endif
    while (i < n && !stops[p[i]]) ++i;
    return i;
}

// At an attempt start: takes the buffered bytes up to the next stop byte,
// leaving the state as the main step would after failing on each of them.
template <class Context>
inline void skipPlain(ScanState& s, FileReader& book, const StopBytes& stops, const StopVectors& vectors,
                      Context& context) {
    const std::span<const std::uint8_t> bytes = book.buffered();
    const std::size_t i = findStop(bytes.data(), bytes.size(), stops, vectors);
    if (i == 0) return;
    if constexpr (Context::active) context.capturePlain(bytes.first(i));
    s.ch = bytes[i - 1];
    s.notDigit = 1;
    book.advance(i);
}

inline std::uint8_t readDigitTest(ScanState& s, FileReader& book) {
    s.ch = book.next();
    s.notDigit = isDigit(s.ch) ? 0 : 1;
    return s.ch;
}

// Entered with ch = 'R' from the main step. Leaves ch at the byte that broke
// the marker, or after a complete heading at the last byte of its number.
template <class Context>
inline void markerStep(ScanState& s, FileReader& book, Context& context) {
    do {
        ++s.markerPos;
        // A byte that does not match the phrase is passed over here, not failed.
        if (s.phrase.at1(s.phrasePos) == s.ch) {
            s.matched.push_back(static_cast<char>(s.ch));
            ++s.phrasePos;
        }
        s.ch = book.next();
        context.captureMarker(s.ch);
        if (s.chapterMarker.at1(s.markerPos) != s.ch) s.mismatch = true;
    } while (!s.mismatch && s.markerPos != s.chapterMarker.size());
    if (s.mismatch) return;

    // The seventh letter is read but not matched. Everything up to the first
    // digit is skipped, a stored 26 included; only the real end stops the
    // skip, and the book then ends with no chapter number.
    context.verseBoundary(s);
    s.chapter.clear();
    do {
        readDigitTest(s, book);
        if (s.ch == FileReader::endOfText && book.exhausted()) return;
    } while (s.notDigit);
    s.chapter.push_back(static_cast<char>(s.ch));
    // One or two digits: a third one is read by the next main step and so
    // starts a verse number.
    if (isDigit(readDigitTest(s, book))) s.chapter.push_back(static_cast<char>(s.ch));
}

// Entered with ch a digit from the main step; leaves ch at the non-digit
// that ends the number. The other digits are neither captured nor matched.
template <class Context>
inline void verseNumber(ScanState& s, FileReader& book, Context& context) {
    context.verseBoundary(s);
    s.verse.clear();
    s.verse.push_back(static_cast<char>(s.ch));
    while (isDigit(readDigitTest(s, book))) s.verse.push_back(static_cast<char>(s.ch));
}

inline void matchStep(ScanState& s) {
    s.markerPos = 1;
    s.mismatch = false;
    if (s.phrase.at1(s.phrasePos) == s.ch) {
        ++s.phrasePos;
        s.matched.push_back(static_cast<char>(s.ch));
    } else {
        s.mismatch = true;
    }
}

}  // namespace scanner_detail

template <class Context>
void scanBook(ScanState& state, FileReader& book, ReferenceList& list, Context& context) {
    using namespace scanner_detail;
    ScanState& s = state;
    s.chapter.clear();
    s.verse.clear();
    // An empty phrase makes every attempt a hit, so no byte may be passed over.
    const bool canSkip = !s.phrase.empty();
    const StopBytes stops = stopBytes(s.phrase, Context::active);
    const StopVectors vectors = stopVectors(stops);
    const std::size_t phraseEnd = s.phrase.size() + 1;

    for (;;) {
        // Attempt start.
        s.mismatch = false;
        s.markerPos = 1;
        s.matched.clear();
        s.phrasePos = 1;
        if (canSkip) skipPlain(s, book, stops, vectors, context);

        // An attempt runs across verse numbers and headings: matched and
        // phrasePos are left alone there.
        do {
            s.ch = book.next();
            context.captureMain(s.ch);
            s.notDigit = isDigit(s.ch) ? 0 : 1;
            // The byte that ends a marker or a number goes to the match step
            // untested, so it starts neither a marker nor a verse number.
            if (s.ch == markerStart) {
                markerStep(s, book, context);
            } else if (isDigit(s.ch)) {
                verseNumber(s, book, context);
            }
            matchStep(s);
        } while (!s.mismatch && s.phrasePos != phraseEnd);

        if (s.matched == s.phrase) list.addReference(s);
        // The failing byte is consumed: the next attempt starts after it.
        if (s.ch == FileReader::endOfText) break;
    }
    context.endOfBook(s);
}
