#pragma once
// Small dictionaries for tests, written apart from the reader: a CFSA2
// automaton of given byte sequences (a trie, not minimised, its nodes in
// depth-first order), and the PREFIX lemma code as the morfologik tools
// compute it. Each layout option makes the writer use one feature of the
// format that the reader must understand.

#include <span>
#include <string>
#include <string_view>
#include <vector>

struct AutomatonLayout {
    bool numbers = false;       // a count of sequences before each node's arcs (the NUMBERS flag)
    bool nextTargets = true;    // the next bit where a target is laid out right after its node
    std::string mappedLabels;   // labels written as an index into the label table (at most 31)
    int addressBytes = 4;       // every address written in 4 or 5 bytes (a v-int padded with 0x80s)
};

// The whole .dict file for the sequences (none may be empty).
std::string writeAutomaton(std::vector<std::string> sequences, const AutomatonLayout& layout = {});

// The PREFIX code of lemma relative to form: the bytes to drop from the
// form's start and end, then what to append.
std::string encodePrefixLemma(std::string_view form, std::string_view lemma);

// One analysis as the dictionary holds it: form;code;tags.
std::string dictionaryEntry(std::string_view form, std::string_view lemma, std::string_view tags);

// An analysis of a test's dictionary, UTF-8.
struct TestEntry {
    const char* form;
    const char* lemma;
    const char* tags;
};
// The sequences of the entries, as dictionaryEntry gives each.
std::vector<std::string> entrySequences(std::span<const TestEntry> entries);

// The .info text of such a dictionary.
inline constexpr std::string_view testInfo =
    "# Version: test 1\nfsa.dict.separator=;\nfsa.dict.encoding=UTF-8\nfsa.dict.encoder=PREFIX\n";
