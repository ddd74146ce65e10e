#pragma once
// The real text (NTSEARCH_CORPUS_DIR) as the forms index reads it, for the
// tests that need it; empty when it is absent, and the tests then skip with
// corpusNotFound().

#include <string>
#include <vector>

#include "forms/coverage.h"

struct TextWord {
    std::string word;   // code page 852, lower case
    std::string verse;  // "Mateusz 27:46": the book file's name, chapter and verse
};

// Every word of the 27 books' verses, in order.
const std::vector<TextWord>& realTextWords();
// The same as word types with their counts.
const WordCounts& realTextCounts();
