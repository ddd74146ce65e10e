// The reader on small dictionaries written apart from it, in each layout
// the format allows: every analysis put in comes out, in order, and
// nothing else does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/dictionary.h"
#include "tests/forms/automaton_writer.h"

namespace {

// Forms that share beginnings, lemmas that share little with their forms,
// one form with two lemmas, one form that begins another, a lemma with a
// capital, entries without tags.
const TestEntry entries[] = {
    {"wiara", "wiara", "subst:sg:nom:f"},
    {"wiar\xC4\x99", "wiara", "subst:sg:acc:f"},
    {"wierze", "wiara", "subst:sg:dat:f+subst:sg:loc:f"},
    {"poszed\xC5\x82", "p\xC3\xB3j\xC5\x9B\xC4\x87", "verb:praet:sg:m1.m2.m3:ter:perf"},
    {"go", "go", "subst:sg:nom:n2"},
    {"go", "on", "ppron3:sg:acc:m1.m2.m3:ter:nakc:npraep"},
    {"Boga", "B\xC3\xB3g", "subst:sg:gen:m1"},
    {"boga", "b\xC3\xB3g", "subst:sg:gen:m1"},
    {"najlepszy", "dobry", "adj:sg:nom:m1:sup"},
    {"rz", "rz", ""},
    {"rzek\xC5\x82", "rzec", "verb:praet:sg:m1.m2.m3:ter:perf"},
};

std::vector<std::string> sequences() { return entrySequences(entries); }

std::vector<Analysis> expected(const std::string& form) {
    std::vector<Analysis> out;
    for (const TestEntry& e : entries)
        if (form == e.form) out.push_back({e.lemma, e.tags});
    return out;
}

std::optional<Dictionary> loaded(const std::string& dict, std::string_view info = testInfo) {
    std::string error;
    std::optional<Dictionary> d = Dictionary::load(dict, info, error);
    if (!d) ADD_FAILURE() << error;
    return d;
}

struct Layout {
    const char* name;
    AutomatonLayout layout;
};

const Layout layouts[] = {
    {"plain", {false, false, "", 4}},
    {"next bits", {false, true, "", 4}},
    {"mapped labels", {false, true, ";aeioBgz", 4}},
    {"numbers", {true, true, "a", 4}},
    {"five-byte addresses", {false, false, ";", 5}},
    {"everything", {true, true, ";AEIOUaeiouBgrz\xC4\xC5", 5}},
};

TEST(Dictionary, EveryAnalysisComesBackInEachLayout) {
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        const std::optional<Dictionary> d = loaded(writeAutomaton(sequences(), l.layout));
        ASSERT_TRUE(d);
        for (const TestEntry& e : entries) {
            SCOPED_TRACE(e.form);
            EXPECT_EQ(d->analyse(e.form), expected(e.form));
        }
    }
}

TEST(Dictionary, KnowsNothingElse) {
    const std::optional<Dictionary> d = loaded(writeAutomaton(sequences(), layouts[5].layout));
    ASSERT_TRUE(d);
    // Unknown, a beginning of a known form, a known form run on, the
    // wrong case, the separator in a form, and the empty form.
    for (const char* form : {"wiary", "wia", "wiaraa", "Wiara", "BOGA", "go;", ";", "", "r", "z"}) {
        SCOPED_TRACE(form);
        EXPECT_TRUE(d->analyse(form).empty());
    }
}

TEST(Dictionary, AFormHoldingTheSeparatorIsUnknown) {
    // Walked through, "ab;AA" would reach the tags "AAz" and read them as a code.
    const std::optional<Dictionary> d = loaded(writeAutomaton({"ab;AA;AAz"}));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->analyse("ab"), (std::vector<Analysis>{{"ab", "AAz"}}));
    EXPECT_TRUE(d->analyse("ab;AA").empty());
}

TEST(Dictionary, AFormWhoseSequenceEndsWithItOrAtTheSeparatorHasNoAnalyses) {
    // As the tools read it: a form must have a lemma code, and a sequence
    // that ends without one hides the entries that go on from there.
    const std::optional<Dictionary> d = loaded(writeAutomaton({"ab;", "ab;AA;t", "cd", "cd;AA;t", "ef;AA;t"}));
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->analyse("ab").empty());
    EXPECT_TRUE(d->analyse("cd").empty());
    EXPECT_EQ(d->analyse("ef"), (std::vector<Analysis>{{"ef", "t"}}));
}

TEST(Dictionary, TheAnalysesOfAFormComeInTheDictionarysOrder) {
    // The automaton orders a form's entries by their bytes: the lemma code
    // of "go" (AA) before that of "on" (BAn).
    const std::optional<Dictionary> d = loaded(writeAutomaton(sequences()));
    ASSERT_TRUE(d);
    const std::vector<Analysis> go = d->analyse("go");
    ASSERT_EQ(go.size(), 2u);
    EXPECT_EQ(go[0].lemma, "go");
    EXPECT_EQ(go[1].lemma, "on");
}

TEST(Dictionary, AnEmptyAutomatonKnowsNoForm) {
    const std::optional<Dictionary> d = loaded(writeAutomaton({}));
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->analyse("wiara").empty());
    EXPECT_TRUE(d->analyse("").empty());
}

TEST(Dictionary, AnEntryWhoseCodeDoesNotFitItsFormIsPassedOver) {
    // "wiara" drops 9 bytes from its end; the other two are whole.
    const std::optional<Dictionary> d = loaded(writeAutomaton({"wiara;AJx;bad", "wiara;AB;subst", "wiara;A"}));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->analyse("wiara"), (std::vector<Analysis>{{"wiar", "subst"}}));
}

TEST(Dictionary, ACountByteThatIsTheSeparatorIsACount) {
    // ';' counts 250 ('A' - 6 modulo 256): the lemma drops 250 bytes of the form.
    const std::string form = std::string(250, 'x') + "ab";
    const std::optional<Dictionary> d = loaded(writeAutomaton({form + ";;Ac;t"}));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->analyse(form), (std::vector<Analysis>{{"abc", "t"}}));
}

TEST(Dictionary, AnEntryWithoutTagsOrSeparatorHasNoTags) {
    const std::optional<Dictionary> d = loaded(writeAutomaton({"ab;AA", "cd;AB;"}));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->analyse("ab"), (std::vector<Analysis>{{"ab", ""}}));
    EXPECT_EQ(d->analyse("cd"), (std::vector<Analysis>{{"c", ""}}));
}

TEST(Dictionary, TheSeparatorIsTheOneTheInfoNames) {
    const std::string info = "fsa.dict.separator=+\nfsa.dict.encoding=UTF-8\nfsa.dict.encoder=PREFIX\n";
    const std::optional<Dictionary> d = loaded(writeAutomaton({"ab+AB+t;u"}), info);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->analyse("ab"), (std::vector<Analysis>{{"a", "t;u"}}));
    EXPECT_TRUE(d->analyse("ab;").empty());
}

}  // namespace
