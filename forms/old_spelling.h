#pragma once
// The rules of the older spelling (the 1881 text): each turns a form the
// dictionary does not know into the modern forms it may stand for. A rule
// only proposes; the dictionary decides, through the rewritten form's
// readings that fit the rule (the accusative for -ę, a preposition for a
// contraction). The analyser (forms/analyser.h) tries them in the order of
// spellingRules and chains them (czemże: -że, then -em, is co).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class SpellingRule : std::uint8_t {
    Contraction,   // nań, weń, przezeń, doń: a preposition and -ń, a form of on
    YiForIi,       // bestyi is bestii, azyi is azji
    IjaForIa,      // ewangielija is ewangelia, dyjabeł is diabeł, cylicyja is cylicja
    EmForYm,       // wszystkiem is wszystkim, mojem is moim, temi is tymi
    EForA,         // swoję is swoją, in the accusative of pronouns and adjectives
    Particle,      // boć is bo, tenci is ten, jeźliż is jeźli, onejże is onej
    JoinedEnding,  // abyście is aby, żem is że, tyś is ty: the lemma of the first part, never być
};

// In the order they are tried: the rules that respell a word come before
// those that take a piece off its end (bożem is bożym before it is boże
// with a joined -m).
inline constexpr std::array<SpellingRule, 7> spellingRules = {
    SpellingRule::Contraction, SpellingRule::YiForIi, SpellingRule::IjaForIa, SpellingRule::EmForYm,
    SpellingRule::EForA,       SpellingRule::Particle, SpellingRule::JoinedEnding,
};

// Its name in reports (UTF-8): "contraction", "-yi", "-ija", "-em", "-ę", "particle", "joined ending".
std::string_view spellingRuleName(SpellingRule rule);

// Whether one reading of the dictionary (one alternative of its tags, such
// as "adj:sg:acc:f:pos") is one the old form may stand for.
using TagTest = bool (*)(std::string_view tags);

struct Rewrite {
    std::string form;        // code page 852, lower case
    TagTest fits = nullptr;  // nullptr: any reading
    // Not empty: the old form's one lemma (code page 852) when form has a
    // reading that fits, in place of form's own lemmas (a contraction is on,
    // whatever its preposition's lemma).
    std::string_view lemma;
};

// What rule makes of word (code page 852, lower case): the forms to look
// up, in the order to try them; none where the rule does not apply.
std::vector<Rewrite> rewrite(SpellingRule rule, std::string_view word);

// Whether tags (one alternative) hold value in any of its fields, a field
// "nom.voc" holding both nom and voc.
bool hasTagValue(std::string_view tags, std::string_view value);
