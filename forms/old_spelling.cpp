#include "forms/old_spelling.h"

#include <cassert>
#include <optional>
#include <utility>

#include "common/code_page.h"

namespace {

// The rules' letters are written in UTF-8 and held in code page 852.
std::string cp852(std::string_view utf8) {
    const std::optional<std::string> bytes = utf8ToCp852(utf8);
    assert(bytes);
    return *bytes;
}

struct Letters {
    std::string vowels = cp852("aeiouyąęó");
    // The person's endings joined to a word: after a vowel, after a consonant.
    std::vector<std::string> personAfterVowel = {"m", cp852("ś"), cp852("śmy"), cp852("ście")};
    std::vector<std::string> personAfterConsonant = {"em", cp852("eś"), cp852("eśmy"), cp852("eście")};
    // The particles, and whether each stands only after a vowel (boć, jeźliż;
    // iść and mąż are no such words). -li asks (będzieli), -by is the
    // conditional's (chybaby, któryby).
    std::vector<std::pair<std::string, bool>> particles = {
        {cp852("ć"), true}, {"ci", false}, {cp852("ż"), true}, {cp852("że"), false}, {"li", false}, {"by", false}};
    std::string n = cp852("ń"), en = cp852("eń");
    std::string e = cp852("ę"), a = cp852("ą");
    std::string on = "on";
};

const Letters& letters() {
    static const Letters l;
    return l;
}

bool isVowel(char c) { return letters().vowels.find(c) != std::string::npos; }

bool endsWith(std::string_view word, std::string_view end) {
    return word.size() > end.size() && word.substr(word.size() - end.size()) == end;
}

std::string_view partOfSpeech(std::string_view tags) { return tags.substr(0, tags.find(':')); }

bool isPreposition(std::string_view tags) { return partOfSpeech(tags) == "prep"; }
bool isNoun(std::string_view tags) { return partOfSpeech(tags) == "subst"; }
// -em stood for the instrumental and locative singular and the dative plural.
bool isEmCase(std::string_view tags) {
    return hasTagValue(tags, "inst") || hasTagValue(tags, "loc") || hasTagValue(tags, "dat");
}
bool isInstrumental(std::string_view tags) { return hasTagValue(tags, "inst"); }
bool isDeclinedAccusative(std::string_view tags) {
    const std::string_view pos = partOfSpeech(tags);
    return (pos == "adj" || pos == "num" || pos == "ppron3") && hasTagValue(tags, "acc");
}

// word without its last `cut` bytes, followed by `add`.
std::string replaceEnd(std::string_view word, std::size_t cut, std::string_view add) {
    return std::string(word.substr(0, word.size() - cut)) + std::string(add);
}

void contraction(std::string_view word, std::vector<Rewrite>& out) {
    const Letters& l = letters();
    if (!endsWith(word, l.n)) return;
    out.push_back({replaceEnd(word, l.n.size(), ""), isPreposition, l.on});
    if (endsWith(word, l.en)) out.push_back({replaceEnd(word, l.en.size(), ""), isPreposition, l.on});
}

void yiForIi(std::string_view word, std::vector<Rewrite>& out) {
    if (!endsWith(word, "yi")) return;
    out.push_back({replaceEnd(word, 2, "ii"), isNoun, {}});
    out.push_back({replaceEnd(word, 2, "ji"), isNoun, {}});
}

// Every way of taking the old spelling's ij and yj before a vowel as i or
// j, and gie as ge, at each place independently (a word holds few).
void ijaForIa(std::string_view word, std::vector<Rewrite>& out) {
    struct Place {
        std::size_t at, length;
        std::vector<std::string> instead;
    };
    std::vector<Place> places;
    for (std::size_t i = 0; i + 1 < word.size(); ++i) {
        const bool beforeVowel = i + 2 < word.size() && isVowel(word[i + 2]);
        if (word[i] == 'i' && word[i + 1] == 'j' && beforeVowel) places.push_back({i, 2, {"i"}});
        if (word[i] == 'y' && word[i + 1] == 'j' && beforeVowel) places.push_back({i, 2, {"i", "j"}});
        if (word.substr(i, 3) == "gie") places.push_back({i, 3, {"ge"}});
    }
    constexpr std::size_t mostPlaces = 4;
    if (places.empty() || places.size() > mostPlaces) return;
    // Choice k of place p: 0 keeps it, 1.. takes instead[k - 1]; counted like digits.
    std::vector<std::size_t> choice(places.size(), 0);
    for (;;) {
        std::size_t p = 0;
        while (p < places.size() && ++choice[p] > places[p].instead.size()) choice[p++] = 0;
        if (p == places.size()) return;
        std::string form;
        std::size_t from = 0;
        for (std::size_t q = 0; q < places.size(); ++q) {
            if (choice[q] == 0) continue;
            form.append(word.substr(from, places[q].at - from));
            form.append(places[q].instead[choice[q] - 1]);
            from = places[q].at + places[q].length;
        }
        form.append(word.substr(from));
        out.push_back({std::move(form), nullptr, {}});
    }
}

void emForYm(std::string_view word, std::vector<Rewrite>& out) {
    for (const std::string_view end : {"em", "emi"}) {
        if (!endsWith(word, end)) continue;
        const TagTest fits = end == "em" ? isEmCase : isInstrumental;
        const std::string rest(end.substr(2));  // "" or "i"
        // mojem is moim, wszystkiem is wszystkim: the j or i before the e goes with it.
        const char before = word.size() > end.size() + 1 ? word[word.size() - end.size() - 1] : 0;
        if (before == 'j' || before == 'i') out.push_back({replaceEnd(word, end.size() + 1, "im" + rest), fits, {}});
        out.push_back({replaceEnd(word, end.size(), "ym" + rest), fits, {}});
        out.push_back({replaceEnd(word, end.size(), "im" + rest), fits, {}});
    }
}

void eForA(std::string_view word, std::vector<Rewrite>& out) {
    const Letters& l = letters();
    if (endsWith(word, l.e)) out.push_back({replaceEnd(word, l.e.size(), l.a), isDeclinedAccusative, {}});
}

void particle(std::string_view word, std::vector<Rewrite>& out) {
    for (const auto& [end, afterVowel] : letters().particles) {
        if (!endsWith(word, end)) continue;
        const std::string_view stem = word.substr(0, word.size() - end.size());
        if (!afterVowel || isVowel(stem.back())) out.push_back({std::string(stem), nullptr, {}});
    }
}

// The endings of the past tense's person, joined to the word before the
// verb: -m, -ś, -śmy, -ście after a vowel or j (którejście), with an e
// after a consonant (iżeście). Before -kolwiek they stand inside the word,
// with or without by: comkolwiek is cokolwiek, ktobykolwiek ktokolwiek.
void joinedEnding(std::string_view word, std::vector<Rewrite>& out) {
    const Letters& l = letters();
    constexpr std::string_view kolwiek = "kolwiek";
    const bool inside = endsWith(word, kolwiek);
    const std::string_view head = inside ? word.substr(0, word.size() - kolwiek.size()) : word;
    const std::string tail(inside ? kolwiek : "");
    enum class After { Vowel, Consonant, Any };
    auto strip = [&](std::string_view end, After after) {
        if (!endsWith(head, end)) return;
        const std::string_view stem = head.substr(0, head.size() - end.size());
        const bool vowel = isVowel(stem.back()) || stem.back() == 'j';
        if (after == After::Any || vowel == (after == After::Vowel))
            out.push_back({std::string(stem) + tail, nullptr, {}});
    };
    for (const std::string& end : l.personAfterVowel) strip(end, After::Vowel);
    for (const std::string& end : l.personAfterConsonant) strip(end, After::Consonant);
    if (!inside) return;
    for (const std::string& end : l.personAfterVowel) strip("by" + end, After::Any);
    strip("by", After::Any);
}

}  // namespace

std::string_view spellingRuleName(SpellingRule rule) {
    switch (rule) {
    case SpellingRule::Contraction: return "contraction";
    case SpellingRule::YiForIi: return "-yi";
    case SpellingRule::IjaForIa: return "-ija";
    case SpellingRule::EmForYm: return "-em";
    case SpellingRule::EForA: return "-\xC4\x99";  // -ę, in UTF-8
    case SpellingRule::Particle: return "particle";
    case SpellingRule::JoinedEnding: return "joined ending";
    }
    return "";
}

std::vector<Rewrite> rewrite(SpellingRule rule, std::string_view word) {
    std::vector<Rewrite> out;
    if (word.empty()) return out;
    switch (rule) {
    case SpellingRule::Contraction: contraction(word, out); break;
    case SpellingRule::YiForIi: yiForIi(word, out); break;
    case SpellingRule::IjaForIa: ijaForIa(word, out); break;
    case SpellingRule::EmForYm: emForYm(word, out); break;
    case SpellingRule::EForA: eForA(word, out); break;
    case SpellingRule::Particle: particle(word, out); break;
    case SpellingRule::JoinedEnding: joinedEnding(word, out); break;
    }
    return out;
}

bool hasTagValue(std::string_view tags, std::string_view value) {
    while (!tags.empty()) {
        const std::size_t end = tags.find_first_of(":.");
        if (tags.substr(0, end) == value) return true;
        if (end == std::string_view::npos) break;
        tags.remove_prefix(end + 1);
    }
    return false;
}
