// The analyser of a word type on a small dictionary written for it: the
// table before the dictionary, the dictionary before the rules, the capital
// for names, the rules' tag tests and order, and the readings left out.
// A word's lemmas come in the dictionary's order.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/code_page.h"
#include "forms/analyser.h"
#include "tests/forms/automaton_writer.h"

namespace {

const TestEntry entries[] = {
    // A noun and a verb's imperative; a noun and an imperative that is also
    // another form of its verb; a conjunction and an imperative.
    {"rzecz", "rzecz", "subst:sg:nom:f"},
    {"rzecz", "rzec", "verb:impt:sg:sec:perf"},
    {"mów", "mowa", "subst:pl:gen:f"},
    {"mów", "mówić", "verb:impt:sg:sec:imperf"},
    {"łaj", "łaja", "subst:pl:gen:f"},
    {"łaj", "łajać", "verb:impt:sg:sec:imperf+verb:fin:sg:ter:imperf"},
    {"bądź", "bądź", "conj"},
    {"bądź", "być", "verb:impt:sg:sec:imperf"},
    // An abbreviation beside a preposition.
    {"w", "w", "prep:loc"},
    {"w", "wiek", "brev:pun"},
    // Names: with a capital only, and a dative in -owi beside an adjective.
    {"Piotra", "Piotr", "subst:sg:gen:m1"},
    {"jezusowi", "jezusowy", "adj:pl:nom:m1:pos"},
    {"Jezusowi", "Jezus", "subst:sg:dat:m1"},
    {"Jezusowi", "Jezusowa", "subst:sg:loc:f"},  // not a dative: not taken
    {"róża", "róża", "subst:sg:nom:f"},
    {"Róża", "Róża", "subst:sg:nom:f"},
    // Modern forms the rules rewrite old ones into.
    {"wszystkim", "wszystek", "adj:sg:inst:m3:pos"},
    {"wszystkim", "wszystko", "subst:sg:inst:n2"},
    {"swoją", "swój", "adj:sg:acc:f:pos+adj:sg:inst:f:pos"},
    {"ryzą", "ryza", "subst:sg:inst:f"},
    {"bożym", "boży", "adj:sg:inst:m3:pos"},
    {"boże", "bóg", "subst:sg:voc:m1"},
    {"ten", "ten", "adj:sg:nom:m3:pos"},
    {"aby", "aby", "comp"},
    {"na", "na", "prep:acc"},
    {"czym", "czym", "conj"},
    {"czym", "co", "subst:sg:inst:n2"},
    // A form the dictionary takes for another word, as the table knows.
    {"jam", "jama", "subst:pl:gen:f"},
    {"ja", "ja", "ppron12:sg:nom:m1:pri"},
};

class AnalyserTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        dictionary_ = Dictionary::load(writeAutomaton(entrySequences(entries)), testInfo, error);
        ASSERT_TRUE(dictionary_) << error;
    }

    // word's readings as "lemma source [left out by]", UTF-8.
    std::vector<std::string> readings(const char* word) const {
        std::vector<std::string> out;
        for (const LemmaReading& r : Analyser(*dictionary_).analyse(utf8ToCp852(word).value())) {
            static const char* const sources[] = {"dictionary", "rule", "table"};
            out.push_back(cp852ToUtf8(r.lemma) + " " + sources[static_cast<int>(r.source)] +
                          (r.leftOutBy.empty() ? "" : " " + r.leftOutBy));
        }
        return out;
    }

    std::vector<SpellingRule> rules(const char* word) const {
        return Analyser(*dictionary_).describe(utf8ToCp852(word).value()).rules;
    }

    std::optional<Dictionary> dictionary_;
};

using Readings = std::vector<std::string>;

TEST_F(AnalyserTest, AVerbsOnlyImperativeBesideANounIsLeftOut) {
    EXPECT_EQ(readings("rzecz"), (Readings{"rzecz dictionary", "rzec dictionary imperative"}));
    EXPECT_EQ(readings("mów"), (Readings{"mówić dictionary imperative", "mowa dictionary"}));
    // Another form of the verb too, or no noun beside it: both stay.
    EXPECT_EQ(readings("łaj"), (Readings{"łaja dictionary", "łajać dictionary"}));
    EXPECT_EQ(readings("bądź"), (Readings{"bądź dictionary", "być dictionary"}));
}

TEST_F(AnalyserTest, AnAbbreviationIsNoReading) { EXPECT_EQ(readings("w"), (Readings{"w dictionary"})); }

TEST_F(AnalyserTest, ANameIsLookedUpWithACapital) {
    EXPECT_EQ(readings("piotra"), (Readings{"piotr dictionary"}));
    // Only when the small letter finds nothing...
    EXPECT_EQ(readings("róża"), (Readings{"róża dictionary"}));
    // ...or finds only an adjective in -owi: then the name's dative joins it.
    EXPECT_EQ(readings("jezusowi"), (Readings{"jezusowy dictionary", "jezus dictionary"}));
}

TEST_F(AnalyserTest, TheTableComesFirst) {
    EXPECT_EQ(readings("jam"), (Readings{"ja table"}));
    EXPECT_EQ(readings("jakóba"), (Readings{"jakub table"}));
    // A rule's rewritten form is looked up in the table too.
    EXPECT_EQ(readings("jamci"), (Readings{"ja rule"}));
    EXPECT_EQ(rules("jamci"), (std::vector<SpellingRule>{SpellingRule::Particle}));
}

TEST_F(AnalyserTest, TheRulesAnswerOnlyWhatTheDictionaryDoesNotKnow) {
    EXPECT_EQ(readings("wszystkiem"), (Readings{"wszystko rule", "wszystek rule"}));
    EXPECT_EQ(readings("swoję"), (Readings{"swój rule"}));
    EXPECT_EQ(readings("abyście"), (Readings{"aby rule"}));
    EXPECT_EQ(readings("tenci"), (Readings{"ten rule"}));
    EXPECT_EQ(readings("nań"), (Readings{"on rule"}));
    EXPECT_TRUE(rules("ten").empty());
    EXPECT_TRUE(readings("zzz").empty());
    EXPECT_TRUE(readings("").empty());
}

TEST_F(AnalyserTest, ARuleTakesOnlyTheReadingsOfItsKind) {
    // -ę is the accusative of an adjective, not a noun's instrumental.
    EXPECT_TRUE(readings("ryzę").empty());
    // -em is a case, not the conjunction czym.
    EXPECT_EQ(readings("czem"), (Readings{"co rule"}));
    // A contraction needs a preposition before -ń.
    EXPECT_TRUE(readings("teń").empty());
}

TEST_F(AnalyserTest, TheFirstRuleInOrderWinsAndChainsComeAfterSingleRules) {
    // bożem is bożym (-em) before it is boże with a joined -m.
    EXPECT_EQ(readings("bożem"), (Readings{"boży rule"}));
    EXPECT_EQ(rules("bożem"), (std::vector<SpellingRule>{SpellingRule::EmForYm}));
    // czemże: -że, then -em.
    EXPECT_EQ(readings("czemże"), (Readings{"co rule"}));
    EXPECT_EQ(rules("czemże"), (std::vector<SpellingRule>{SpellingRule::Particle, SpellingRule::EmForYm}));
}

}  // namespace
