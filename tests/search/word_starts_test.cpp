// The search for the places where a word may start: each level gives the
// table loop's answer.

#include "search/word_starts.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

TEST(WordStarts, EveryLevelFindsWhatTheTableLoopFinds) {
    // Letters, Polish letters in both cases, bytes above 127 that are no
    // letter, the heading word's first letter, what stands between words,
    // and the bytes next to the ASCII letters.
    const std::string alphabet = "aijsSJzZ\xA5\xA4\x88\x9D\xAE\xB3R 1,[{`@\r\n";
    WordStarts starts;
    for (char c : std::string("jJ\xA5\xA4i")) starts.first.add(static_cast<std::uint8_t>(c));
    for (char c : std::string("aA\x88\x9D")) starts.second.add(static_cast<std::uint8_t>(c));
    std::mt19937 random(852);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    for (int round = 0; round < 300; ++round) {
        std::string text(1 + round % 200, ' ');
        for (char& c : text) c = alphabet[pick(random)];
        for (bool oneLetter : {false, true}) {
            starts.oneLetter = oneLetter;
            // The search reads the byte before where it starts.
            const auto* p = reinterpret_cast<const std::uint8_t*>(text.data()) + 1;
            const std::size_t n = text.size() - 1;
            for (std::size_t from = 0; from <= n; ++from) {
                SCOPED_TRACE(text + " from " + std::to_string(from));
                const std::size_t expected = from + findWordStartTable(p + from, n - from, starts);
                for (SimdLevel level : supportedSimdLevels())
                    ASSERT_EQ(from + findWordStartAt(level, p + from, n - from, starts), expected)
                        << simdLevelName(level);
            }
        }
    }
}

}  // namespace
