#include "search/stop_search.h"

#include <stdexcept>
#include <string>
#include <vector>

StopSet::StopSet(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > maxSingles) throw std::invalid_argument("too many stop bytes for the vector search");
    for (std::uint8_t d = '0'; d <= '9'; ++d) table[d] = 1;
    for (std::uint8_t b : bytes) {
        if (table[b]) continue;  // a digit, or listed twice
        table[b] = 1;
        singles[singleCount++] = b;
    }
    // Built from the table, so the three forms cannot disagree.
    std::uint8_t bitsUsed = 0;
    for (int b = 0; b < 256; ++b) {
        if (!table[b]) continue;
        const int high = b >> 4;
        if (highNibble[high] == 0) highNibble[high] = static_cast<std::uint8_t>(1u << bitsUsed++);
        lowNibble[b & 15] |= highNibble[high];
    }
}

namespace {

std::vector<SimdLevel> detectLevels() {
    std::vector<SimdLevel> levels = {SimdLevel::Table};
#if defined(NTSEARCH_X86)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("sse2")) levels.push_back(SimdLevel::Sse2);
    // Every processor with AVX2 has POPCNT, which the AVX2 level also uses.
    if (__builtin_cpu_supports("sse2") && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt"))
        levels.push_back(SimdLevel::Avx2);
#endif
    return levels;
}

const std::vector<SimdLevel>& levels() {
    static const std::vector<SimdLevel> found = detectLevels();
    return found;
}

}  // namespace

std::span<const SimdLevel> supportedSimdLevels() { return levels(); }

SimdLevel bestSimdLevel() { return levels().back(); }

void requireSimdLevel(SimdLevel level) {
    // The levels run Table, Sse2, Avx2: a level past the last would execute
    // instructions this processor lacks.
    if (static_cast<std::size_t>(level) >= levels().size())
        throw std::invalid_argument(std::string("SIMD level not supported here: ") + simdLevelName(level));
}

const char* simdLevelName(SimdLevel level) {
    switch (level) {
        case SimdLevel::Table: return "table";
        case SimdLevel::Sse2: return "SSE2";
        case SimdLevel::Avx2: return "AVX2";
    }
    return "?";
}
