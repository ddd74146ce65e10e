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
#include "forms/coverage.h"
#include "search/forms_index.h"

// The index of the words of books (each a whole book file), with the
// dictionary's version; its list of books is left empty, for the stamps of
// the files as they stand once written (import/index_swap.h). coverage:
// what the report says of it.
FormsIndex indexOfBooks(const std::vector<std::string_view>& books, const Analyser& analyser,
                        const std::string& dictionaryVersion, Coverage& coverage);

// The report's lines on the coverage, UTF-8: the share of the words with a
// lemma and from where; then, if any word has none, the first shownUnknown
// unknown types with their counts on the indented lines of a list, and how
// many more there are.
std::vector<std::string> coverageReport(const Coverage& coverage, std::size_t shownUnknown = 20);
