#pragma once
// The Polish morphological dictionary (PoliMorf, in the morfologik form):
// the lemmas and grammatical tags of a word form. Bytes of the .dict and
// .info files in, analyses out; the files themselves are found and read
// by forms/dictionary_files.h.
//
// The automaton holds one byte sequence per analysis,
//   form SEPARATOR lemma-code SEPARATOR tags,
// all UTF-8; the lemma code is the PREFIX code of forms/prefix_code.h.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/automaton.h"
#include "forms/dictionary_info.h"

struct Analysis {
    std::string lemma;  // UTF-8 as the dictionary holds it (well-formed only if the dictionary is)
    std::string tags;   // e.g. "subst:sg:acc:f", several readings joined by '+'; "" when the entry has none

    bool operator==(const Analysis&) const = default;
};

class Dictionary {
public:
    // Takes the whole .dict file and the .info file's text, and checks both
    // through (a few milliseconds for PoliMorf). On refusal returns nullopt;
    // error then begins with dictName or infoName, whichever file is at
    // fault, and says what is wrong with it.
    static std::optional<Dictionary> load(std::string dictBytes, std::string_view infoText, std::string& error,
                                          std::string_view dictName = "the .dict file",
                                          std::string_view infoName = "the .info file");

    // Every analysis of the form (UTF-8, matched byte for byte: case
    // counts), in the dictionary's order; none when it does not know the
    // form. A damaged entry (a lemma code that does not fit its form) is
    // passed over. The walk is bounded, for an automaton that reads as
    // valid but runs in a circle: it takes at most maxSteps arcs, yields at
    // most maxAnalyses, and follows no entry past maxEntryBytes.
    std::vector<Analysis> analyse(std::string_view form) const;

    const DictionaryInfo& info() const { return info_; }
    // What the .info file's "# Version:" line says, e.g. "2.1 PoliMorf".
    const std::string& version() const { return info_.version; }

    // Far beyond PoliMorf's own: its forms have at most 6 analyses, whose
    // lemma codes and tags take at most 1,111 bytes, some 7,000 arcs in all.
    static constexpr std::size_t maxSteps = 1 << 16;
    static constexpr std::size_t maxAnalyses = 256;
    static constexpr std::size_t maxEntryBytes = 1 << 12;

private:
    Dictionary(DictionaryInfo info, Automaton automaton) : info_(std::move(info)), automaton_(std::move(automaton)) {}

    DictionaryInfo info_;
    Automaton automaton_;
};
