#pragma once
// The lemmas of a word of the text: what the forms index says of each word
// type. A word is looked up in the dictionary in lower case, then, for a
// name, with a capital; a word it does not know goes to the rules of the
// older spelling and the table of old forms (forms/old_spelling.h).

#include <string_view>
#include <vector>

#include "forms/dictionary.h"
#include "search/forms_index.h"

class Analyser {
public:
    explicit Analyser(const Dictionary& dictionary) : dictionary_(dictionary) {}

    // The readings of a word type (code page 852, lower case), each lemma
    // once, in lower case; none when nothing knows the word.
    std::vector<LemmaReading> analyse(std::string_view word) const;

    // The dictionary's readings alone.
    std::vector<LemmaReading> fromDictionary(std::string_view word) const;

private:
    const Dictionary& dictionary_;
};
