// The rules of the older spelling: what each proposes for a word, and real
// old forms of the text through the real dictionary, with the lemma and the
// rules that reach it.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/code_page.h"
#include "forms/analyser.h"
#include "forms/old_spelling.h"
#include "tests/forms/real_dictionary.h"
#include "tests/support/dictionary.h"

namespace {

// A word that the code page cannot hold throws here, so a slip in a test's own word shows at once
// and is not tried as an empty word.
std::string cp852(const char* utf8) { return utf8ToCp852(utf8).value(); }

std::vector<std::string> proposed(SpellingRule rule, const char* word) {
    std::vector<std::string> forms;
    // Only the forms are kept, turned back to UTF-8 so that they compare with the literals and
    // read well in a failure. The lemma and the tag check that a rewrite may carry have a test of
    // their own below.
    for (const Rewrite& r : rewrite(rule, cp852(word))) forms.push_back(cp852ToUtf8(r.form));
    return forms;
}

struct Proposal {
    const char* name;
    SpellingRule rule;
    const char* word;                 // UTF-8
    // A rule may propose more forms than these; the ones after them are not checked.
    std::vector<const char*> first;   // the forms proposed first, in order
};

// The order within a row is part of what is tested. "przezeń" loses -ń to give "przeze", then -eń
// to give "przez". "ewangielija" is tried with -gie- made -ge- ("ewangelija"), then with -ija made
// -ia ("ewangielia"), then with both ("ewangelia"). In "bożem" -em becomes -ym and then -im, while
// in "mojem" the j goes as well, giving "moim". Before -kolwiek the ending is taken from inside
// the word: "comkolwiek" is "co", "m" and "kolwiek", and gives "cokolwiek".
const Proposal proposals[] = {
    {"a contraction with -ń", SpellingRule::Contraction, "nań", {"na"}},
    {"a contraction with -eń", SpellingRule::Contraction, "przezeń", {"przeze", "przez"}},
    {"-yi", SpellingRule::YiForIi, "bestyi", {"bestii", "bestji"}},
    {"-gie- and -ija together", SpellingRule::IjaForIa, "ewangielija", {"ewangelija", "ewangielia", "ewangelia"}},
    {"-yja as -ia or -ja", SpellingRule::IjaForIa, "cylicyja", {"cylicia", "cylicja"}},
    {"-yj- inside the word", SpellingRule::IjaForIa, "dyjabeł", {"diabeł", "djabeł"}},
    {"-em", SpellingRule::EmForYm, "bożem", {"bożym", "bożim"}},
    {"-iem", SpellingRule::EmForYm, "wszystkiem", {"wszystkim"}},
    {"-jem", SpellingRule::EmForYm, "mojem", {"moim"}},
    {"-emi", SpellingRule::EmForYm, "temi", {"tymi", "timi"}},
    {"-ę", SpellingRule::EForA, "swoję", {"swoją"}},
    {"-ć after a vowel", SpellingRule::Particle, "boć", {"bo"}},
    {"-ci", SpellingRule::Particle, "tenci", {"ten"}},
    {"-ż after a vowel", SpellingRule::Particle, "jeźliż", {"jeźli"}},
    {"-że", SpellingRule::Particle, "onejże", {"onej"}},
    {"-li", SpellingRule::Particle, "będzieli", {"będzie"}},
    {"-by", SpellingRule::Particle, "chybaby", {"chyba"}},
    {"-ście after a vowel", SpellingRule::JoinedEnding, "abyście", {"aby"}},
    {"-m after a vowel", SpellingRule::JoinedEnding, "żem", {"że"}},
    {"-eście after a consonant", SpellingRule::JoinedEnding, "iżeście", {"iże", "iż"}},
    {"-ście after j", SpellingRule::JoinedEnding, "którejście", {"której"}},
    {"-m before -kolwiek", SpellingRule::JoinedEnding, "comkolwiek", {"cokolwiek"}},
    {"-by before -kolwiek", SpellingRule::JoinedEnding, "ktobykolwiek", {"ktokolwiek"}},
};

TEST(OldSpelling, EachRuleProposesTheModernForms) {
    for (const Proposal& p : proposals) {
        SCOPED_TRACE(p.name);
        const std::vector<std::string> forms = proposed(p.rule, p.word);
        // Guards the loop below, which would otherwise read past the end of a shorter list.
        ASSERT_GE(forms.size(), p.first.size());
        for (std::size_t i = 0; i < p.first.size(); ++i) EXPECT_EQ(forms[i], p.first[i]);
    }
}

// These words come close to a rule's ending without having it: "bestii" and "swoją" are already in
// the modern spelling, and "bogom" ends in -om, not -em.
TEST(OldSpelling, ARuleProposesNothingWhereItsEndingIsNot) {
    const struct {
        SpellingRule rule;
        const char* word;
    } none[] = {
        {SpellingRule::Contraction, "dzieci"},
        {SpellingRule::YiForIi, "bestii"},
        {SpellingRule::IjaForIa, "bestia"},
        {SpellingRule::EmForYm, "bogom"},
        {SpellingRule::EForA, "swoją"},
        {SpellingRule::Particle, "iść"},      // -ć after a consonant is the infinitive's
        {SpellingRule::Particle, "chleb"},
        {SpellingRule::JoinedEnding, "iż"},
        {SpellingRule::JoinedEnding, "piotrm"},  // -m after a consonant wants its e
    };
    for (const auto& n : none) {
        SCOPED_TRACE(n.word);
        EXPECT_TRUE(proposed(n.rule, n.word).empty());
    }
    // The empty word has no ending to match, so each rule must answer with an empty list and not
    // look for letters before its start.
    for (const SpellingRule rule : spellingRules) EXPECT_TRUE(rewrite(rule, "").empty());
}

// The rewritten form is the preposition, but the word wanted is the pronoun joined to it. So the
// rewrite carries its own lemma, "on", and a check on the tags of the form it proposes, which lets
// a preposition through and turns a noun away.
TEST(OldSpelling, AContractionIsOnAndOnlyAfterAPreposition) {
    for (const Rewrite& r : rewrite(SpellingRule::Contraction, cp852("weń"))) {
        EXPECT_EQ(r.lemma, "on");
        // The check is tested for being set before it is called.
        ASSERT_TRUE(r.fits);
        EXPECT_TRUE(r.fits("prep:acc:wok"));
        EXPECT_FALSE(r.fits("subst:sg:nom:m3"));
    }
}

// Fields are parted by ':' and the alternatives within a field by '.', so "voc" is found in
// "nom.voc". A value must match a whole part: "ac" is only the beginning of "acc" and does not
// count.
TEST(OldSpelling, TagValuesAreWholeFieldsOrPartsOfThem) {
    EXPECT_TRUE(hasTagValue("adj:sg:acc:f:pos", "acc"));
    EXPECT_TRUE(hasTagValue("adj:pl:nom.voc:m1:pos", "voc"));
    EXPECT_TRUE(hasTagValue("subst:sg:inst:n2", "subst"));
    EXPECT_FALSE(hasTagValue("adj:sg:acc:f:pos", "ac"));
    EXPECT_FALSE(hasTagValue("subst:sg:inst:n2", "loc"));
    EXPECT_FALSE(hasTagValue("", "acc"));
}

// Real old forms of the text, each with a lemma it must get and the
// rules, in the order applied, that reach it (none: the table).
struct OldForm {
    const char* form;
    const char* lemma;
    // Compared in full and in order. It lists the rules alone, so "jamci" has Particle here
    // although the table gives the lemma of the "jam" that is left.
    std::vector<SpellingRule> rules;
};

using R = SpellingRule;
// The chains step by step: "czemże" loses -że to give "czem", and -em made -ym gives "czym", a
// form of "co". "antyjochyi" first becomes "antyjochii", then -yj- made -i- gives "antiochii".
// "jeźliżeś" loses -ś and then -że, which leaves "jeźli".
const OldForm oldForms[] = {
    {"abyście", "aby", {R::JoinedEnding}},
    {"abym", "aby", {R::JoinedEnding}},
    {"żem", "że", {R::JoinedEnding}},
    {"tyś", "ty", {R::JoinedEnding}},
    {"którzyście", "który", {R::JoinedEnding}},
    {"albowiemeście", "albowiem", {R::JoinedEnding}},
    {"ktobykolwiek", "ktokolwiek", {R::JoinedEnding}},
    {"boć", "bo", {R::Particle}},
    {"tenci", "ten", {R::Particle}},
    {"jestci", "być", {R::Particle}},
    {"jeźliż", "jeźli", {R::Particle}},
    {"onejże", "on", {R::Particle}},
    {"będzieli", "być", {R::Particle}},
    {"wszystkiem", "wszystek", {R::EmForYm}},
    {"mojem", "mój", {R::EmForYm}},
    {"bożem", "boży", {R::EmForYm}},
    {"czem", "co", {R::EmForYm}},
    {"temi", "ten", {R::EmForYm}},
    {"swoję", "swój", {R::EForA}},
    {"onę", "on", {R::EForA}},
    {"bestyi", "bestia", {R::YiForIi}},
    {"azyi", "azja", {R::YiForIi}},
    {"ewangielija", "ewangelia", {R::IjaForIa}},
    {"ewangielii", "ewangelia", {R::IjaForIa}},
    {"dyjabeł", "diabeł", {R::IjaForIa}},
    {"elijasz", "eliasz", {R::IjaForIa}},
    {"nań", "on", {R::Contraction}},
    {"weń", "on", {R::Contraction}},
    {"przezeń", "on", {R::Contraction}},
    // Chains, the table answering for a rewritten form (jamci: jam).
    {"czemże", "co", {R::Particle, R::EmForYm}},
    {"antyjochyi", "antiochia", {R::YiForIi, R::IjaForIa}},
    {"jamci", "ja", {R::Particle}},
    {"jeźliżeś", "jeźli", {R::JoinedEnding, R::Particle}},
    // The table.
    {"jakóba", "jakub", {}},
    {"jakób", "jakub", {}},
    {"jeruzalemu", "jerozolima", {}},
    {"faryzeuszowie", "faryzeusz", {}},
    {"szedłszy", "iść", {}},
    {"jam", "ja", {}},
    {"tem", "ten", {}},
};

TEST(OldSpelling, RealOldFormsGetTheirLemmasThroughTheRealDictionary) {
    const Dictionary* d = realDictionary();
    // The skip returns from the test, so the null pointer is not followed below when the
    // dictionary has not been built.
    if (!d) GTEST_SKIP() << dictionaryNotBuilt();
    const Analyser analyser(*d);
    for (const OldForm& f : oldForms) {
        SCOPED_TRACE(f.form);
        const WordAnalysis a = analyser.describe(cp852(f.form));
        std::vector<std::string> lemmas;
        for (const LemmaReading& r : a.readings) lemmas.push_back(cp852ToUtf8(r.lemma));
        // The lemma may stand anywhere among the readings, since a form can have several. On a
        // failure the whole list is printed.
        EXPECT_NE(std::find(lemmas.begin(), lemmas.end(), f.lemma), lemmas.end()) << ::testing::PrintToString(lemmas);
        ASSERT_FALSE(a.readings.empty());
        // The source tells how the form was reached, not where the lemma was found in the end:
        // once a rule has been applied it is Rule, even if the table answered for what was left.
        // Only a form that the table holds as it stands has Table.
        EXPECT_EQ(a.readings.front().source, f.rules.empty() ? LemmaSource::Table : LemmaSource::Rule);
        EXPECT_EQ(a.rules, f.rules);
    }
}

// The endings -m, -ś, -ście and -śmy come from the verb "być", but the index wants only the word
// they are joined to. "abyście" is "aby" with -ście, and must give one reading, which is not
// "być".
TEST(OldSpelling, AJoinedFormIsNoFormOfByc) {
    const Dictionary* d = realDictionary();
    if (!d) GTEST_SKIP() << dictionaryNotBuilt();
    const Analyser analyser(*d);
    for (const char* form : {"abyście", "abym", "żeś", "byście", "bym", "tyś", "myśmy"}) {
        SCOPED_TRACE(form);
        const std::vector<LemmaReading> readings = analyser.analyse(cp852(form));
        // Also guards front() below, which must not be called on an empty list.
        ASSERT_EQ(readings.size(), 1u);
        EXPECT_NE(readings.front().lemma, cp852("być"));
    }
}

TEST(OldSpelling, ARuleGivesOnlyTheReadingsThatFitIt) {
    const Dictionary* d = realDictionary();
    if (!d) GTEST_SKIP() << dictionaryNotBuilt();
    const Analyser analyser(*d);
    // czym is also a conjunction, wszystkim also the noun wszyscy's dative:
    // -em stands for the instrumental, locative and dative, so both stay,
    // but czem is not the conjunction czym.
    const std::vector<LemmaReading> czem = analyser.analyse(cp852("czem"));
    // The rule rewrites "czem" to "czym", for which the dictionary has both a pronoun and a
    // conjunction. The check on the tags drops the conjunction, and one reading is left.
    ASSERT_EQ(czem.size(), 1u);
    EXPECT_EQ(czem.front().lemma, "co");
    // nań is on alone, not the preposition na.
    const std::vector<LemmaReading> nan = analyser.analyse(cp852("nań"));
    // The rewritten form is "na", found in the dictionary as a preposition. Its tags let the
    // rewrite pass, and the rewrite's own lemma then stands in place of "na", so a second reading
    // would mean that the preposition had been kept as well.
    ASSERT_EQ(nan.size(), 1u);
    EXPECT_EQ(nan.front().lemma, "on");
}

}  // namespace
