#pragma once
// The lemmas of a word of the text: what the forms index says of each word
// type. A word that the table of old forms lists (forms/old_forms.h) takes
// the table's lemmas: the table holds what the dictionary does not know and
// the old forms it takes for another word (jam is ja, not jama's genitive).
// Any other word is looked up in the dictionary in lower case, then, for a
// name, with a capital; a word it does not know goes to the rules of the
// older spelling (forms/old_spelling.h), which rewrite it into forms that
// the table or the dictionary knows.

#include <string>
#include <string_view>
#include <vector>

#include "forms/dictionary.h"
#include "forms/old_spelling.h"
#include "search/forms_index.h"

// A word's readings and how they were found.
struct WordAnalysis {
    std::vector<LemmaReading> readings;
    // For readings from the rules, the rules that led to them in the order
    // applied (czemże: particle, then -em); otherwise empty.
    std::vector<SpellingRule> rules;
};

class Analyser {
public:
    // The dictionary must outlive the analyser.
    explicit Analyser(const Dictionary& dictionary) : dictionary_(dictionary) {}

    // The readings of a word type (code page 852, lower case), each lemma
    // once, in lower case; none when nothing knows the word. All readings
    // come from one source: the table, else the dictionary, else the rules.
    std::vector<LemmaReading> analyse(std::string_view word) const { return describe(word).readings; }
    WordAnalysis describe(std::string_view word) const;

    // The dictionary's readings alone.
    std::vector<LemmaReading> fromDictionary(std::string_view word) const;
    // The rules' readings alone, as describe gives them to a word that
    // neither the table nor the dictionary knows (the table still answers
    // for the forms the rules rewrite the word into).
    WordAnalysis fromRules(std::string_view word) const;

    // At most this many rules are chained (jeźliżeś: joined ending, then particle).
    static constexpr std::size_t longestChain = 3;

private:
    const Dictionary& dictionary_;
};
