#pragma once
// How much of a text the analysis reaches: the share of its word tokens
// that have a lemma, by source and by rule of the older spelling, and the
// words that have none. The importer reports it after writing the index.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "forms/analyser.h"
#include "search/verse_reader.h"
#include "search/verse_words.h"

// Calls word(lowerCaseWord, unit) for each word of a book's verses, in
// order, as the index takes them: the words of each verse of a chapter
// (forEachVerseWord), in lower case. A title, which reads as a verse
// before the first chapter, is no verse.
template <class Word>
void forEachTextWord(const BookReading& book, Word word) {
    for (const BookUnit& unit : book.units) {
        if (unit.kind != BookUnit::Kind::Verse || unit.chapter.empty()) continue;
        forEachVerseWord(unit, [&](std::string_view w, std::size_t) { word(cp852Lower(w), unit); });
    }
}

// The word types of a text (code page 852, lower case) and how many times
// each stands in it.
using WordCounts = std::map<std::string, std::uint64_t>;

// Adds the words of a book's verses to counts.
void countVerseWords(const BookReading& book, WordCounts& counts);

struct RuleReach {
    SpellingRule rule;
    std::uint64_t tokens = 0;  // of the types whose readings the rule took part in finding
    std::uint64_t types = 0;
};

struct WordCount {
    std::string word;  // code page 852, lower case
    std::uint64_t count = 0;
};

struct Coverage {
    std::uint64_t tokens = 0;
    std::uint64_t types = 0;
    std::uint64_t fromDictionary = 0, fromTable = 0, fromRules = 0;  // tokens
    // Every rule, in the order they are tried. A type reached by a chain
    // of rules counts for each of them, so the sum may exceed fromRules.
    std::vector<RuleReach> rules;
    // The types with no lemma, most frequent first, then in byte order.
    std::vector<WordCount> unknown;

    std::uint64_t withLemma() const { return fromDictionary + fromTable + fromRules; }
    // withLemma() / tokens; 0 for no tokens.
    double share() const;
};

Coverage measureCoverage(const WordCounts& counts, const Analyser& analyser);
