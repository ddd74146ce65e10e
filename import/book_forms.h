#pragma once
// The forms index of a text made from its book files: every word of the
// verses, read as the editions read them (search/verse_words.h), in lower
// case, each word type with the readings the analyser gives it; and how
// many of the text's words have a lemma, for the report.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "forms/analyser.h"
#include "search/forms_index.h"

// How many of the verses' words (tokens, not types) have a lemma.
struct FormsCoverage {
    std::uint64_t tokens = 0;
    std::size_t types = 0;
    // Tokens with a lemma, by the source of their type's first reading
    // (the analyser tries the dictionary, then the rules, then the table).
    std::array<std::uint64_t, 3> bySource{};
    // The types with no lemma and their counts, most frequent first, then
    // in the index's order.
    std::vector<std::pair<std::string, std::uint64_t>> unknown;

    std::uint64_t withLemma() const { return bySource[0] + bySource[1] + bySource[2]; }
};

// The index of the words of books (each a whole book file), with the
// dictionary's version; its list of books is left empty, for the stamps of
// the files as they stand once written (import/index_swap.h). coverage:
// what the report says of it.
FormsIndex indexOfBooks(const std::vector<std::string_view>& books, const Analyser& analyser,
                        const std::string& dictionaryVersion, FormsCoverage& coverage);

// The report's lines on the coverage, UTF-8: the share of the words with a
// lemma and from where; then, if any word has none, the first shownUnknown
// unknown types with their counts on the indented lines of a list, and how
// many more there are.
std::vector<std::string> coverageReport(const FormsCoverage& coverage, std::size_t shownUnknown = 20);
