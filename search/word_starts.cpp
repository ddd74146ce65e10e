#include "search/word_starts.h"

#include "common/book_format.h"

namespace {

constexpr std::uint8_t headingStart = static_cast<std::uint8_t>(bookFormat::headingWord[0]);

constexpr bool isAsciiLetter(std::uint8_t c) { return static_cast<std::uint8_t>((c | 0x20) - 'a') <= 'z' - 'a'; }

// The test of one place, as the vector search makes it; next is the byte
// after it, or none at the end.
bool mayStart(const WordStarts& starts, std::uint8_t before, std::uint8_t at, const std::uint8_t* next) {
    if (!starts.first.mayHold(at) || isAsciiLetter(before)) return false;
    if (next == nullptr) return starts.oneLetter;
    return starts.second.mayHold(*next) ||
           (starts.oneLetter && (!isAsciiLetter(*next) || *next == headingStart));
}

}  // namespace

// Each high nibble takes one of eight bits, the first eight in use a bit of
// their own; a nibble past them shares one, which only lets more bytes in.
void NibbleSet::add(std::uint8_t byte) {
    const std::size_t h = byte >> 4;
    if (high[h] == 0) {
        std::size_t used = 0;
        for (std::uint8_t bits : high) used += bits != 0 ? 1 : 0;
        high[h] = static_cast<std::uint8_t>(1u << (used % 8));
    }
    low[byte & 15] |= high[h];
}

std::size_t findWordStartTable(const std::uint8_t* p, std::size_t n, const WordStarts& starts) {
    for (std::size_t i = 0; i < n; ++i)
        if (mayStart(starts, (p + i)[-1], p[i], i + 1 < n ? p + i + 1 : nullptr)) return i;
    return n;
}

#if defined(NTSEARCH_X86)

namespace {

struct VectorSet {
    [[gnu::target("avx2")]] explicit VectorSet(const NibbleSet& set)
        : low(_mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(set.low.data())))),
          high(_mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(set.high.data())))) {}
    // A bit for each byte that may be in the set.
    [[gnu::target("avx2")]] std::uint32_t in(__m256i bytes) const {
        const __m256i nibble = _mm256_set1_epi8(0x0F);
        const __m256i lows = _mm256_shuffle_epi8(low, _mm256_and_si256(bytes, nibble));
        const __m256i highs = _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble));
        const __m256i both = _mm256_and_si256(lows, highs);
        return ~static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(both, _mm256_setzero_si256())));
    }
    __m256i low;
    __m256i high;
};

[[gnu::target("avx2")]] inline std::uint32_t asciiLetters(__m256i bytes) {
    const __m256i fromA = _mm256_sub_epi8(_mm256_or_si256(bytes, _mm256_set1_epi8(0x20)), _mm256_set1_epi8('a'));
    const __m256i letter = _mm256_cmpeq_epi8(_mm256_min_epu8(fromA, _mm256_set1_epi8('z' - 'a')), fromA);
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(letter));
}

}  // namespace

// 32 places at a time while the bytes before and after them are within
// p[-1, n); the table loop takes the rest.
[[gnu::target("avx2")]] std::size_t findWordStartAvx2(const std::uint8_t* p, std::size_t n, const WordStarts& starts) {
    const VectorSet first(starts.first), second(starts.second);
    const __m256i heading = _mm256_set1_epi8(static_cast<char>(headingStart));
    std::size_t i = 0;
    for (; i + 33 <= n; i += 32) {
        const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i - 1));
        const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const __m256i after = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 1));
        std::uint32_t next = second.in(after);
        if (starts.oneLetter)
            next |= ~asciiLetters(after) |
                    static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(after, heading)));
        const std::uint32_t found = first.in(at) & ~asciiLetters(before) & next;
        if (found != 0) return i + static_cast<std::size_t>(__builtin_ctz(found));
    }
    return i + findWordStartTable(p + i, n - i, starts);
}

#endif

std::size_t findWordStartAt(SimdLevel level, const std::uint8_t* p, std::size_t n, const WordStarts& starts) {
#if defined(NTSEARCH_X86)
    if (level == SimdLevel::Avx2) return findWordStartAvx2(p, n, starts);
#endif
    (void)level;
    return findWordStartTable(p, n, starts);
}
