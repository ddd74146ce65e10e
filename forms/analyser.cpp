#include "forms/analyser.h"

#include <algorithm>
#include <map>
#include <optional>

#include "common/code_page.h"
#include "forms/old_forms.h"

namespace {

// The capital of a small letter of the code page, found through cp852Lower.
std::uint8_t cp852Upper(std::uint8_t byte) {
    for (int b = 0; b < 256; ++b)
        if (b != byte && cp852Lower(static_cast<std::uint8_t>(b)) == byte) return static_cast<std::uint8_t>(b);
    return byte;
}

// One analysis of the dictionary with one alternative of its tags.
struct Tagged {
    std::string lemma;  // lower case, code page 852
    std::string tags;   // e.g. "subst:sg:acc:f"; "" when the entry has none
};

// The dictionary's analyses of word (code page 852), in lower case, then,
// when it knows none, with a capital. A lemma with a letter outside the
// code page cannot be typed: it is left out. So is an abbreviation (brev,
// written with a full stop: w. is wiek, o. is ojciec): the text spells its
// words out, and w would otherwise be a form of wiek.
std::vector<Tagged> lookUp(const Dictionary& dictionary, std::string_view word) {
    std::vector<Tagged> found;
    auto add = [&](std::string_view cp852) {
        for (const Analysis& a : dictionary.analyse(cp852ToUtf8(cp852))) {
            const std::optional<std::string> lemma = utf8ToCp852(a.lemma);
            if (!lemma || lemma->empty()) continue;
            const std::string lower = cp852Lower(*lemma);
            std::string_view tags = a.tags;
            for (;;) {
                const std::size_t end = tags.find('+');
                const std::string_view one = tags.substr(0, end);
                if (!one.starts_with("brev")) found.push_back({lower, std::string(one)});
                if (end == std::string_view::npos) break;
                tags.remove_prefix(end + 1);
            }
        }
    };
    add(word);
    if (word.empty()) return found;
    // Jezusowi is the dative of Jezus as well as the possessive adjective
    // jezusowy: a name's dative in -owi is looked for even when the word
    // is known, if it is known only as an adjective.
    const bool onlyAdjectives = std::all_of(found.begin(), found.end(), [](const Tagged& t) {
        return t.tags.starts_with("adj:");
    });
    const bool nameDative = !found.empty() && onlyAdjectives && word.ends_with("owi");
    if (found.empty() || nameDative) {
        std::string capital(word);
        capital[0] = static_cast<char>(cp852Upper(static_cast<std::uint8_t>(capital[0])));
        const std::size_t known = found.size();
        add(capital);
        if (nameDative)
            found.erase(std::remove_if(found.begin() + static_cast<std::ptrdiff_t>(known), found.end(),
                                       [](const Tagged& t) { return !t.tags.starts_with("subst:sg:dat:"); }),
                        found.end());
    }
    return found;
}

bool isImperative(std::string_view tags) { return tags.starts_with("verb:impt:"); }
bool isNoun(std::string_view tags) { return tags.starts_with("subst:"); }

// The rule that leaves out a homograph's unlikely reading, as the manual
// page states it: a form that the dictionary gives as a noun and, of a verb,
// only as its imperative is taken as the noun; a search by the verb does
// not find it, though the form typed itself does (rzecz, a thing, is not
// found for rzec, say!). In the text such forms stand for the noun some
// sixteen times as often as for the command (lecz, niż, rzecz, krew), a
// few of them mostly for the command (nie bój się, sprzedaj).
constexpr std::string_view imperativeRule = "imperative";

bool leftOutAsImperative(const std::vector<Tagged>& analyses, const std::string& lemma) {
    bool onlyImperative = true, nounOfAnother = false;
    for (const Tagged& t : analyses) {
        if (t.lemma == lemma)
            onlyImperative = onlyImperative && isImperative(t.tags);
        else
            nounOfAnother = nounOfAnother || isNoun(t.tags);
    }
    return onlyImperative && nounOfAnother;
}

std::vector<LemmaReading> readingsOf(const std::vector<Tagged>& analyses, LemmaSource source) {
    std::vector<LemmaReading> readings;
    for (const Tagged& t : analyses) {
        if (std::any_of(readings.begin(), readings.end(), [&](const LemmaReading& r) { return r.lemma == t.lemma; }))
            continue;
        readings.push_back({t.lemma, source, {}});
        if (leftOutAsImperative(analyses, t.lemma)) readings.back().leftOutBy = imperativeRule;
    }
    return readings;
}

}  // namespace

std::vector<LemmaReading> Analyser::fromDictionary(std::string_view word) const {
    return readingsOf(lookUp(dictionary_, word), LemmaSource::Dictionary);
}

WordAnalysis Analyser::describe(std::string_view word) const {
    WordAnalysis analysis;
    if (word.empty()) return analysis;
    for (std::string& lemma : oldFormLemmas(word))
        analysis.readings.push_back({std::move(lemma), LemmaSource::Table, {}});
    if (analysis.readings.empty()) analysis.readings = fromDictionary(word);
    if (analysis.readings.empty()) analysis = fromRules(word);
    return analysis;
}

// Breadth first: a single rule before any chain of two, and at each length
// the first rule in order, on the first form, that gives a reading wins. A
// rewritten form is looked up as a word is, the table first, whose lemmas
// fit any rule that asks for no kind of reading (jamci is jam -ci, and the
// table's jam is ja).
WordAnalysis Analyser::fromRules(std::string_view word) const {
    WordAnalysis analysis;
    struct Step {
        std::string form;
        std::vector<SpellingRule> rules;
    };
    struct Known {
        std::vector<Tagged> analyses;
        bool fromTable = false;
    };
    std::vector<Step> forms{{std::string(word), {}}};
    std::map<std::string, Known, std::less<>> known;  // the look-ups made for this word
    for (std::size_t length = 1; length <= longestChain && !forms.empty(); ++length) {
        std::vector<Step> next;
        for (const Step& step : forms) {
            for (const SpellingRule rule : spellingRules) {
                for (const Rewrite& r : rewrite(rule, step.form)) {
                    auto [at, isNew] = known.try_emplace(r.form);
                    Known& k = at->second;
                    if (isNew) {
                        for (std::string& lemma : oldFormLemmas(r.form)) k.analyses.push_back({std::move(lemma), {}});
                        k.fromTable = !k.analyses.empty();
                        if (!k.fromTable) k.analyses = lookUp(dictionary_, r.form);
                    }
                    std::vector<SpellingRule> rules = step.rules;
                    rules.push_back(rule);
                    if (k.analyses.empty()) {
                        // Unknown still: a longer chain may reach it.
                        if (isNew && length < longestChain) next.push_back({r.form, std::move(rules)});
                        continue;
                    }
                    std::vector<Tagged> fitting;
                    for (const Tagged& t : k.analyses)
                        if (!r.fits || (!k.fromTable && r.fits(t.tags))) fitting.push_back(t);
                    if (fitting.empty()) continue;
                    if (!r.lemma.empty())
                        for (Tagged& t : fitting) t.lemma = r.lemma;
                    analysis.readings = readingsOf(fitting, LemmaSource::Rule);
                    analysis.rules = std::move(rules);
                    return analysis;
                }
            }
        }
        forms = std::move(next);
    }
    return analysis;
}
