/*
 * Tallies the words of books into one shared map, then analyses each distinct word once and
 * weights the result by its count.
 */
#include "forms/coverage.h"

#include <algorithm>

void countVerseWords(const BookReading& book, WordCounts& counts) {
    forEachTextWord(book, [&](std::string word, const BookUnit&) { ++counts[std::move(word)]; });
}

double Coverage::share() const { return tokens == 0 ? 0.0 : static_cast<double>(withLemma()) / tokens; }

Coverage measureCoverage(const WordCounts& counts, const Analyser& analyser) {
    Coverage coverage;
    for (const SpellingRule rule : spellingRules) coverage.rules.push_back({rule});
    for (const auto& [word, count] : counts) {
        coverage.tokens += count;
        ++coverage.types;
        const WordAnalysis analysis = analyser.describe(word);
        if (analysis.readings.empty()) {
            coverage.unknown.push_back({word, count});
            continue;
        }
        // All readings of a word share one source, so the first decides; front() relies on the
        // empty case having been skipped above.
        switch (analysis.readings.front().source) {
        case LemmaSource::Dictionary: coverage.fromDictionary += count; break;
        case LemmaSource::Table: coverage.fromTable += count; break;
        case LemmaSource::Rule: coverage.fromRules += count; break;
        }
        // A rule used twice in one chain still adds the count once.
        for (RuleReach& reach : coverage.rules)
            if (std::find(analysis.rules.begin(), analysis.rules.end(), reach.rule) != analysis.rules.end()) {
                reach.tokens += count;
                ++reach.types;
            }
    }
    // The map yields words in byte order; a stable sort keeps that order among equal counts.
    std::stable_sort(coverage.unknown.begin(), coverage.unknown.end(),
                     [](const WordCount& a, const WordCount& b) { return a.count > b.count; });
    return coverage;
}
