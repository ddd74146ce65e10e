// The stop search at every SIMD level against the table loop, byte value by
// byte value and position by position, and the stop sets the scanner builds
// from the bytes it and its contexts react to.

#include "search/stop_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <cstdint>
#include <string>
#include <vector>

#include "search/book_scanner.h"

namespace {

// The sets the scanner uses, for a phrase starting plain, with a stop byte,
// with a byte of high nibble 8..15, and the empty phrase.
std::vector<StopSet> scannerSets() {
    std::vector<StopSet> sets;
    for (const char* phrase : {"Jezus", "R", "9", "\x9D" "a", "\xFF", ""}) {
        sets.push_back(scanner_detail::stopSet(Text(phrase)));
    }
    return sets;
}

// A set stops at every digit and at each byte it is given, in every form.
TEST(StopSearchTest, SetHoldsTheDigitsAndTheGivenBytes) {
    const std::vector<std::vector<std::uint8_t>> givens = {
        {}, {'R', 26}, {'R', 26, '@', '$', '&', '\n', 0x9D}, {0x00, 0xFF, '5', 'R', 'R'}};
    for (const auto& given : givens) {
        const StopSet stops(given);
        for (int b = 0; b < 256; ++b) {
            SCOPED_TRACE(b);
            const auto byte = static_cast<std::uint8_t>(b);
            const bool expected = (b >= '0' && b <= '9') || std::count(given.begin(), given.end(), byte) > 0;
            EXPECT_EQ(stops.stops(byte), expected);
            EXPECT_EQ((stops.lowNibble[b & 15] & stops.highNibble[b >> 4]) != 0, expected);
        }
    }
}

// Each byte value at each position of a vector load (and of the tail the
// table finishes), after plain bytes and before a second stop further on.
TEST(StopSearchTest, EveryLevelFindsWhatTheTableFinds) {
    constexpr std::size_t width = 64;  // two AVX2 loads, four SSE2 loads
    for (const StopSet& stops : scannerSets()) {
        std::uint8_t plainByte = 0;
        while (stops.stops(plainByte)) ++plainByte;
        for (SimdLevel level : supportedSimdLevels()) {
            SCOPED_TRACE(simdLevelName(level));
            for (std::size_t length : {width, width - 1, std::size_t{31}, std::size_t{17}}) {
                for (std::size_t at = 0; at < length; ++at) {
                    for (int b = 0; b < 256; ++b) {
                        std::vector<std::uint8_t> bytes(length, plainByte);
                        bytes[at] = static_cast<std::uint8_t>(b);
                        if (at + 5 < length) bytes[at + 5] = '0';
                        const std::size_t expected = findStopTable(bytes.data(), length, stops);
                        const std::size_t found = findStopAt(level, bytes.data(), length, stops);
                        if (found != expected) {
                            ADD_FAILURE() << "byte " << b << " at " << at << " of " << length << ": found " << found
                                          << ", table " << expected;
                            return;
                        }
                    }
                }
                // Nothing to find: the whole length.
                std::vector<std::uint8_t> none(length, plainByte);
                EXPECT_EQ(findStopAt(level, none.data(), length, stops), length);
            }
        }
    }
}

#if defined(NTSEARCH_X86)
// The search that also counts one byte (a one-byte phrase's) before the
// stop, at each vector level, against the table loop and a plain count: on
// random stretches of a few vector loads, the counted byte dense in them.
TEST(StopSearchTest, CountingSearchCountsTheByteUpToTheStop) {
    const StopSet stops = scanner_detail::stopSet(Text());
    const std::uint8_t counted = 'i';
    const std::uint8_t plain[] = {'i', 'a', ' ', 0xFF};
    const std::uint8_t stopping[] = {'R', '0', '9', 26};
    std::mt19937 random(852);
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> bytes(random() % 140);
        for (std::uint8_t& b : bytes) b = random() % 70 == 0 ? stopping[random() % 4] : plain[random() % 4];
        const std::size_t expected = findStopTable(bytes.data(), bytes.size(), stops);
        const auto expectedCount =
            static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(expected), counted));
        for (SimdLevel level : supportedSimdLevels()) {
            if (level == SimdLevel::Table) continue;
            std::size_t count = 0;
            const std::size_t found = level == SimdLevel::Avx2
                                          ? findStopCountingAvx2(bytes.data(), bytes.size(), stops, counted, count)
                                          : findStopCountingSse2(bytes.data(), bytes.size(), stops, counted, count);
            if (found != expected || count != expectedCount) {
                ADD_FAILURE() << simdLevelName(level) << ", round " << round << " of " << bytes.size() << " bytes: stop "
                              << found << " (table " << expected << "), count " << count << " (" << expectedCount << ")";
                return;
            }
        }
    }
}
#endif

// The split of a verse into lines, at every level, against what the bytes
// say: plain when no rejected byte is among them and the lines fit, and
// then a start after each line end. Random stretches of a few vector loads,
// line ends dense, a rejected byte now and then, with room for few lines
// and for many; what follows the verse is never taken.
TEST(StopSearchTest, EveryLevelSplitsLinesAsTheBytesSay) {
    const PlainLineBytes split{'\n', {'@', '$', '&', 26}};
    const std::uint8_t plain[] = {'a', ' ', '\r', '0', 0xFF, '\n'};
    std::mt19937 random(852);
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> bytes(random() % 140);
        for (std::uint8_t& b : bytes) b = random() % 200 == 0 ? split.rejects[random() % 4] : plain[random() % 6];
        // Past the verse, where a vector load may read: bytes it must not take.
        std::vector<std::uint8_t> padded = bytes;
        for (int k = 0; k < 32; ++k) padded.push_back(k % 2 == 0 ? '\n' : '@');
        std::vector<std::uint32_t> expected;
        bool rejected = false;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\n') expected.push_back(static_cast<std::uint32_t>(i + 1));
            rejected = rejected || std::count(split.rejects.begin(), split.rejects.end(), bytes[i]) > 0;
        }
        for (std::size_t most : {std::size_t{4}, std::size_t{64}}) {
            const bool plainLines = !rejected && expected.size() <= most;
            for (SimdLevel level : supportedSimdLevels()) {
                std::vector<std::uint32_t> starts(most);
                LineStarts lines{starts.data(), most};
                const bool found = splitLinesAt(level, padded.data(), bytes.size(), split, lines);
                starts.resize(lines.count);
                if (found != plainLines || (found && starts != expected)) {
                    ADD_FAILURE() << simdLevelName(level) << ", round " << round << " of " << bytes.size()
                                  << " bytes, room for " << most << ": " << found << " with " << lines.count
                                  << " lines, not " << plainLines << " with " << expected.size();
                    return;
                }
            }
        }
    }
}

// The flags of the first processor as the kernel reports them, which it
// finds by its own means: an account of the processor apart from the
// program's.
std::set<std::string> processorFlags() {
    std::ifstream info("/proc/cpuinfo");
    for (std::string line; std::getline(info, line);) {
        if (line.rfind("flags", 0) != 0) continue;
        std::istringstream words(line.substr(line.find(':') + 1));
        return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
    }
    return {};
}

// The levels are those the processor has, from the table loop up, and the
// best one is the last of them; a level past them is refused.
TEST(StopSearchTest, TheLevelsAreThoseTheProcessorReports) {
    std::vector<std::string> expected{simdLevelName(SimdLevel::Table)};
#if defined(NTSEARCH_X86)
    const std::set<std::string> flags = processorFlags();
    ASSERT_FALSE(flags.empty()) << "no processor flags in /proc/cpuinfo";
    const bool sse2 = flags.count("sse2") != 0;
    if (sse2) expected.push_back(simdLevelName(SimdLevel::Sse2));
    // The AVX2 level uses POPCNT too.
    if (sse2 && flags.count("avx2") && flags.count("popcnt")) expected.push_back(simdLevelName(SimdLevel::Avx2));
#endif
    std::vector<std::string> levels;
    for (SimdLevel level : supportedSimdLevels()) {
        levels.push_back(simdLevelName(level));
        EXPECT_NO_THROW(requireSimdLevel(level));
    }
    EXPECT_EQ(levels, expected);
    EXPECT_EQ(simdLevelName(bestSimdLevel()), expected.back());
    if (expected.back() != simdLevelName(SimdLevel::Avx2)) {
        EXPECT_THROW(requireSimdLevel(SimdLevel::Avx2), std::invalid_argument);
    }
}

}  // namespace
