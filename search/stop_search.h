#pragma once
// The search for the next byte the scanner must look at itself: a table of
// the stop bytes and the vector forms built from it, and one search per
// processor level (a table loop, 16 bytes at a time with SSE2, 32 with AVX2).
// Every level gives the same offset for the same bytes. In the same scheme,
// the search that also counts a byte (a one-byte phrase's hits) and the
// split of a plain verse into its lines (the verse copy's).

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define NTSEARCH_X86 1
#endif

enum class SimdLevel : std::uint8_t { Table, Sse2, Avx2 };

// Stops at every digit and at each of a few single bytes.
struct StopSet {
    // The most single bytes besides the digits: what the SSE2 search compares
    // with one by one, and (with the digits' own high nibble) the eight high
    // nibbles the AVX2 lookup tells apart.
    static constexpr std::size_t maxSingles = 7;

    // A digit among singles changes nothing. Throws std::invalid_argument
    // for more than maxSingles bytes.
    explicit StopSet(std::span<const std::uint8_t> singles);

    bool stops(std::uint8_t byte) const { return table[byte] != 0; }

    std::array<std::uint8_t, 256> table{};  // 1 for a stop byte
    std::array<std::uint8_t, maxSingles> singles{};
    std::size_t singleCount = 0;
    // AVX2 form: byte b stops when lowNibble[b & 15] & highNibble[b >> 4] is
    // not 0. Each high nibble in use owns one bit; lowNibble[l] holds the bits
    // of the high nibbles h for which (h << 4 | l) stops.
    alignas(16) std::array<std::uint8_t, 16> lowNibble{};
    alignas(16) std::array<std::uint8_t, 16> highNibble{};
};

// The offset of the first stop byte in p[0..n), or n; one function per level.
// The vector levels leave the last n % 16 (or % 32) bytes to the table.

inline std::size_t findStopTable(const std::uint8_t* p, std::size_t n, const StopSet& stops) {
    std::size_t i = 0;
    while (i < n && !stops.table[p[i]]) ++i;
    return i;
}

#if defined(NTSEARCH_X86)

// The stop bytes among 16 bytes, one bit each, the first byte's the lowest.
struct Sse2Stops {
    [[gnu::target("sse2")]] explicit Sse2Stops(const StopSet& stops) : count(stops.singleCount) {
        for (std::size_t k = 0; k < count; ++k) single[k] = _mm_set1_epi8(static_cast<char>(stops.singles[k]));
    }
    [[gnu::target("sse2")]] std::uint32_t in(__m128i bytes) const {
        // A digit is a byte whose distance above '0' is at most 9.
        const __m128i fromZero = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
        __m128i hit = _mm_cmpeq_epi8(_mm_min_epu8(fromZero, _mm_set1_epi8(9)), fromZero);
        for (std::size_t k = 0; k < count; ++k) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(bytes, single[k]));
        return static_cast<std::uint32_t>(_mm_movemask_epi8(hit));
    }
    __m128i single[StopSet::maxSingles];
    std::size_t count;
};

// The stop bytes among 32 bytes, one bit each, by the nibble lookup.
struct Avx2Stops {
    [[gnu::target("avx2")]] explicit Avx2Stops(const StopSet& stops)
        : lowTable(_mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(stops.lowNibble.data())))),
          highTable(_mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(stops.highNibble.data())))) {}
    [[gnu::target("avx2")]] std::uint32_t in(__m256i bytes) const {
        const __m256i nibble = _mm256_set1_epi8(0x0F);
        const __m256i low = _mm256_and_si256(bytes, nibble);
        const __m256i high = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble);
        const __m256i both = _mm256_and_si256(_mm256_shuffle_epi8(lowTable, low), _mm256_shuffle_epi8(highTable, high));
        return ~static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(both, _mm256_setzero_si256())));
    }
    __m256i lowTable;
    __m256i highTable;
};

[[gnu::target("sse2")]] inline std::size_t findStopSse2(const std::uint8_t* p, std::size_t n,
                                                          const StopSet& stops) {
    const Sse2Stops vector(stops);
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const std::uint32_t mask = vector.in(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
        if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
    }
    return i + findStopTable(p + i, n - i, stops);
}

[[gnu::target("avx2")]] inline std::size_t findStopAvx2(const std::uint8_t* p, std::size_t n,
                                                          const StopSet& stops) {
    const Avx2Stops vector(stops);
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const std::uint32_t mask = vector.in(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i)));
        if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
    }
    return i + findStopTable(p + i, n - i, stops);
}

#endif

// The search that also counts the bytes equal to byte before the stop (a
// one-byte phrase's hits), one function per level like the search itself.
inline std::size_t findStopCountingTable(const std::uint8_t* p, std::size_t n, const StopSet& stops,
                                         std::uint8_t byte, std::size_t& count) {
    const std::size_t i = findStopTable(p, n, stops);
    for (std::size_t k = 0; k < i; ++k) count += p[k] == byte ? 1 : 0;
    return i;
}

#if defined(NTSEARCH_X86)

// The bits of found below bit at.
inline std::size_t bitsBelow(std::uint32_t found, std::size_t at) {
    return static_cast<std::size_t>(std::popcount(found & ((1u << at) - 1)));
}

[[gnu::target("sse2")]] inline std::size_t findStopCountingSse2(const std::uint8_t* p, std::size_t n,
                                                                  const StopSet& stops, std::uint8_t byte,
                                                                  std::size_t& count) {
    const Sse2Stops vector(stops);
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(byte));
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const std::uint32_t stop = vector.in(bytes);
        const auto found = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
        if (stop != 0) {
            const auto at = static_cast<std::size_t>(__builtin_ctz(stop));
            count += bitsBelow(found, at);
            return i + at;
        }
        count += static_cast<std::size_t>(std::popcount(found));
    }
    return i + findStopCountingTable(p + i, n - i, stops, byte, count);
}

[[gnu::target("avx2,popcnt")]] inline std::size_t findStopCountingAvx2(const std::uint8_t* p, std::size_t n,
                                                                      const StopSet& stops, std::uint8_t byte,
                                                                      std::size_t& count) {
    const Avx2Stops vector(stops);
    const __m256i wanted = _mm256_set1_epi8(static_cast<char>(byte));
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const std::uint32_t stop = vector.in(bytes);
        const auto found = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, wanted)));
        if (stop != 0) {
            const auto at = static_cast<std::size_t>(__builtin_ctz(stop));
            count += bitsBelow(found, at);
            return i + at;
        }
        count += static_cast<std::size_t>(std::popcount(found));
    }
    return i + findStopCountingTable(p + i, n - i, stops, byte, count);
}

#else

inline std::size_t findStopSse2(const std::uint8_t* p, std::size_t n, const StopSet& stops) {
    return findStopTable(p, n, stops);
}
inline std::size_t findStopAvx2(const std::uint8_t* p, std::size_t n, const StopSet& stops) {
    return findStopTable(p, n, stops);
}

#endif

// The line starts of a verse of plain text: the offset after each line end,
// up to most of them.
struct LineStarts {
    std::uint32_t* at;  // room for most
    std::size_t most;
    std::size_t count = 0;
    // False, noting nothing, when most are noted already.
    bool note(std::size_t offset) {
        if (count == most) return false;
        at[count++] = static_cast<std::uint32_t>(offset);
        return true;
    }
};
// What the split looks for: line ends, and the bytes that make a text not plain.
struct PlainLineBytes {
    enum Kind : std::uint8_t { Plain, LineEnd, Reject };
    constexpr PlainLineBytes(std::uint8_t end, std::array<std::uint8_t, 4> rejected) : lineEnd(end), rejects(rejected) {
        for (std::uint8_t b : rejects) kind[b] = Reject;
        kind[lineEnd] = LineEnd;
    }
    std::uint8_t lineEnd;
    std::array<std::uint8_t, 4> rejects;  // none of them lineEnd
    std::array<Kind, 256> kind{};         // the table loop's form
};

// Notes in lines the start of each line of p[0..n) after the first; false
// when a byte of rejects is among them or the starts outnumber lines.most.
// One function per level. Unlike the searches, a vector level's split reads
// its last load whole, up to 15 (or 31) bytes past n, which must be
// readable, and looks only at the bytes before n: verses are short, and a
// tail left to the table loop would cost as much as the rest.
inline bool splitLinesTable(const std::uint8_t* p, std::size_t n, const PlainLineBytes& bytes, LineStarts& lines) {
    for (std::size_t i = 0; i < n; ++i) {
        switch (bytes.kind[p[i]]) {
            case PlainLineBytes::Plain: break;
            case PlainLineBytes::LineEnd:
                if (!lines.note(i + 1)) return false;
                break;
            case PlainLineBytes::Reject: return false;
        }
    }
    return true;
}

#if defined(NTSEARCH_X86)

// One vector load's part of the split: the rejected bytes and the line ends
// among its bytes, bit k for byte i + k, none past the verse.
inline bool splitLoad(std::uint32_t rejected, std::uint32_t ends, std::size_t i, LineStarts& lines) {
    if (rejected != 0) return false;
    for (; ends != 0; ends &= ends - 1)
        if (!lines.note(i + static_cast<std::size_t>(std::countr_zero(ends)) + 1)) return false;
    return true;
}

[[gnu::target("sse2")]] inline bool splitLinesSse2(const std::uint8_t* p, std::size_t n, const PlainLineBytes& bytes,
                                                     LineStarts& lines) {
    const __m128i lineEnd = _mm_set1_epi8(static_cast<char>(bytes.lineEnd));
    __m128i rejects[4];
    for (std::size_t k = 0; k < 4; ++k) rejects[k] = _mm_set1_epi8(static_cast<char>(bytes.rejects[k]));
    for (std::size_t i = 0; i < n; i += 16) {
        const std::uint32_t before = n - i >= 16 ? 0xFFFFu : (1u << (n - i)) - 1;
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i rejected = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, rejects[0]), _mm_cmpeq_epi8(v, rejects[1])),
                                              _mm_or_si128(_mm_cmpeq_epi8(v, rejects[2]), _mm_cmpeq_epi8(v, rejects[3])));
        const auto ends = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lineEnd)));
        if (!splitLoad(static_cast<std::uint32_t>(_mm_movemask_epi8(rejected)) & before, ends & before, i, lines))
            return false;
    }
    return true;
}

[[gnu::target("avx2")]] inline bool splitLinesAvx2(const std::uint8_t* p, std::size_t n, const PlainLineBytes& bytes,
                                                     LineStarts& lines) {
    const __m256i lineEnd = _mm256_set1_epi8(static_cast<char>(bytes.lineEnd));
    __m256i rejects[4];
    for (std::size_t k = 0; k < 4; ++k) rejects[k] = _mm256_set1_epi8(static_cast<char>(bytes.rejects[k]));
    for (std::size_t i = 0; i < n; i += 32) {
        const std::uint32_t before = n - i >= 32 ? 0xFFFFFFFFu : (1u << (n - i)) - 1;
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const __m256i rejected =
            _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, rejects[0]), _mm256_cmpeq_epi8(v, rejects[1])),
                            _mm256_or_si256(_mm256_cmpeq_epi8(v, rejects[2]), _mm256_cmpeq_epi8(v, rejects[3])));
        const auto ends = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, lineEnd)));
        if (!splitLoad(static_cast<std::uint32_t>(_mm256_movemask_epi8(rejected)) & before, ends & before, i, lines))
            return false;
    }
    return true;
}

#endif

// The search at a level chosen at run time (one the processor runs).
inline std::size_t findStopAt(SimdLevel level, const std::uint8_t* p, std::size_t n, const StopSet& stops) {
    switch (level) {
        case SimdLevel::Avx2: return findStopAvx2(p, n, stops);
        case SimdLevel::Sse2: return findStopSse2(p, n, stops);
        case SimdLevel::Table: break;
    }
    return findStopTable(p, n, stops);
}

// The split at a level chosen at run time (one the processor runs).
inline bool splitLinesAt(SimdLevel level, const std::uint8_t* p, std::size_t n, const PlainLineBytes& bytes,
                         LineStarts& lines) {
#if defined(NTSEARCH_X86)
    switch (level) {
        case SimdLevel::Avx2: return splitLinesAvx2(p, n, bytes, lines);
        case SimdLevel::Sse2: return splitLinesSse2(p, n, bytes, lines);
        case SimdLevel::Table: break;
    }
#endif
    (void)level;
    return splitLinesTable(p, n, bytes, lines);
}

// The best level this processor and build can run, found once.
SimdLevel bestSimdLevel();
// The levels this machine can run, from the table loop up.
std::span<const SimdLevel> supportedSimdLevels();
// Throws std::invalid_argument for a level not in supportedSimdLevels(),
// whose instructions this processor may lack.
void requireSimdLevel(SimdLevel level);
const char* simdLevelName(SimdLevel level);
