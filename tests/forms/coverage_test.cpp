// The coverage of a text: its tokens by the source of their lemmas, the
// tokens each rule reaches, the unknown words most frequent first; and on
// the real text, the share of tokens that have a lemma.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "common/code_page.h"
#include "forms/coverage.h"
#include "tests/forms/automaton_writer.h"
#include "tests/forms/real_dictionary.h"
#include "tests/forms/real_text.h"
#include "tests/support/corpus.h"
#include "tests/support/dictionary.h"

namespace {

// The counts are keyed by CP852 words, so words with Polish letters are converted before they are
// counted.
std::string cp852(const char* utf8) { return utf8ToCp852(utf8).value(); }

// A missing rule fails the test but still has to return a reference, so the first entry stands in.
// That needs a list that is not empty, which is why the test asserts the size of c.rules before
// its first call.
const RuleReach& reachOf(const Coverage& c, SpellingRule rule) {
    for (const RuleReach& r : c.rules)
        if (r.rule == rule) return r;
    ADD_FAILURE() << "no reach for rule " << spellingRuleName(rule);
    return c.rules.front();
}

TEST(Coverage, CountsTokensBySourceAndRuleAndListsTheUnknownMostFrequentFirst) {
    std::string error;
    const std::optional<Dictionary> d = Dictionary::load(
        writeAutomaton({dictionaryEntry("wiara", "wiara", "subst:sg:nom:f"), dictionaryEntry("aby", "aby", "comp"),
                        dictionaryEntry("czym", "co", "subst:sg:inst:n2")}),
        testInfo, error);
    // Stops here on a failed load, as the optional is dereferenced below.
    ASSERT_TRUE(d) << error;
    const WordCounts counts = {
        {"wiara", 5},           // the dictionary
        {cp852("jakóba"), 3},   // the table
        {cp852("abyście"), 4},  // a joined ending
        {"jamci", 2},           // a particle, then the table's jam
        {cp852("czemże"), 1},   // a particle, then -em
        {"zzz", 2},
        {"qqq", 2},
        {"xx", 7},
    };
    const Coverage c = measureCoverage(counts, Analyser(*d));
    // All the counts above: 5 + 3 + 4 + 2 + 1 + 2 + 2 + 7.
    EXPECT_EQ(c.tokens, 26u);
    EXPECT_EQ(c.types, 8u);
    EXPECT_EQ(c.fromDictionary, 5u);
    EXPECT_EQ(c.fromTable, 3u);
    // abyście 4, jamci 2 and czemże 1. A word that needs a rule counts here even when the table
    // then supplies its lemma, so fromTable stays at the 3 of jakóba.
    EXPECT_EQ(c.fromRules, 7u);
    EXPECT_EQ(c.withLemma(), 15u);
    EXPECT_DOUBLE_EQ(c.share(), 15.0 / 26.0);

    ASSERT_EQ(c.rules.size(), spellingRules.size());
    // Every rule has an entry, in the order of spellingRules, even one that reaches nothing, such
    // as Contraction below.
    for (std::size_t i = 0; i < spellingRules.size(); ++i) EXPECT_EQ(c.rules[i].rule, spellingRules[i]);
    // jamci 2 and czemże 1. As czemże also counts for EmForYm, the reaches add up to 8, one more
    // than fromRules.
    EXPECT_EQ(reachOf(c, SpellingRule::Particle).tokens, 3u);
    EXPECT_EQ(reachOf(c, SpellingRule::Particle).types, 2u);
    EXPECT_EQ(reachOf(c, SpellingRule::EmForYm).tokens, 1u);
    EXPECT_EQ(reachOf(c, SpellingRule::JoinedEnding).tokens, 4u);
    EXPECT_EQ(reachOf(c, SpellingRule::Contraction).tokens, 0u);

    ASSERT_EQ(c.unknown.size(), 3u);
    EXPECT_EQ(c.unknown[0].word, "xx");
    EXPECT_EQ(c.unknown[0].count, 7u);
    // qqq and zzz both occur twice; the tie goes to the alphabetically smaller word, though zzz is
    // listed first above.
    EXPECT_EQ(c.unknown[1].word, "qqq");
    EXPECT_EQ(c.unknown[2].word, "zzz");
}

TEST(Coverage, NoTextHasNoShare) {
    std::string error;
    const std::optional<Dictionary> d =
        Dictionary::load(writeAutomaton({dictionaryEntry("a", "a", "conj")}), testInfo, error);
    ASSERT_TRUE(d) << error;
    const Coverage c = measureCoverage({}, Analyser(*d));
    EXPECT_EQ(c.tokens, 0u);
    // With no tokens a plain division would be 0/0, a NaN, which does not equal 0.0.
    EXPECT_EQ(c.share(), 0.0);
    EXPECT_TRUE(c.unknown.empty());
}

TEST(Coverage, NinetyNinePercentOfTheRealTextsTokensHaveALemma) {
    if (realTextCounts().empty()) GTEST_SKIP() << corpusNotFound();
    const Dictionary* d = realDictionary();
    if (!d) GTEST_SKIP() << dictionaryNotBuilt();
    const Coverage c = measureCoverage(realTextCounts(), Analyser(*d));
    // The word list and the counts must describe the same text: each running word is a token, each
    // distinct one a type.
    EXPECT_EQ(c.tokens, realTextWords().size());
    EXPECT_EQ(c.types, realTextCounts().size());
    // A share that is too low does not end the test, so the figures below are still printed to
    // show where the loss lies.
    EXPECT_GE(c.share(), 0.99);

    // Percentages are of all tokens, unknown ones included, so the three sources add up to the
    // share and not to 100.
    auto percent = [&](std::uint64_t n) { return 100.0 * static_cast<double>(n) / static_cast<double>(c.tokens); };
    std::printf("coverage: %.2f%% of %llu tokens (%llu types) have a lemma: "
                "dictionary %.2f%%, table %.2f%%, rules %.2f%%\n",
                100.0 * c.share(), static_cast<unsigned long long>(c.tokens), static_cast<unsigned long long>(c.types),
                percent(c.fromDictionary), percent(c.fromTable), percent(c.fromRules));
    // A token that went through two rules appears in both lines, so these can total more than the
    // rules' share above.
    for (const RuleReach& r : c.rules)
        std::printf("  rule %-14s %5llu tokens, %4llu types\n", std::string(spellingRuleName(r.rule)).c_str(),
                    static_cast<unsigned long long>(r.tokens), static_cast<unsigned long long>(r.types));
    std::printf("  unknown: %zu types, %llu tokens; the most frequent:", c.unknown.size(),
                static_cast<unsigned long long>(c.tokens - c.withLemma()));
    // The list comes sorted by count, so its first 20 entries are the most frequent.
    for (std::size_t i = 0; i < c.unknown.size() && i < 20; ++i)
        std::printf(" %s %llu", cp852ToUtf8(c.unknown[i].word).c_str(),
                    static_cast<unsigned long long>(c.unknown[i].count));
    std::printf("\n");
}

}  // namespace
