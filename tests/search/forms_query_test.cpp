// What the words of a phrase stand for in the forms index: their lemmas,
// the forms searched, the forms marked and the forms left out.

#include "search/forms_query.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// wiara with its forms; rzecz, a noun and the imperative of rzec, which a
// rule leaves out of rzec; isc, a lemma that is no form of the text, whose
// imperative idz is left out too; zzz, a form without a lemma.
const FormsIndex& sampleIndex() {
    static const FormsIndex index = [] {
        FormsIndex i;
        i.dictionaryVersion = "test";
        // The third field is empty when the form counts for the lemma. Where it holds a word, as
        // "imperative" below, the form is left out of that lemma's forms.
        const LemmaReading wiara{"wiara", LemmaSource::Dictionary, ""};
        for (const char* form : {"wiara", "wiary", "wiar\xA9", "wiar\xA5", "wierze"}) i.forms[form] = {wiara};
        i.forms["rzecz"] = {{"rzecz", LemmaSource::Dictionary, ""}, {"rzec", LemmaSource::Dictionary, "imperative"}};
        i.forms["rzeczy"] = {{"rzecz", LemmaSource::Dictionary, ""}};
        i.forms["rzek\x88"] = {{"rzec", LemmaSource::Dictionary, ""}};
        i.forms["rzekli"] = {{"rzec", LemmaSource::Rule, ""}};
        i.forms["idzie"] = {{"i\x98\x86", LemmaSource::Dictionary, ""}};
        // The c is written \x63 because a hex escape takes every hex digit after it: \xA5c would
        // be read as one escape.
        i.forms["id\xA5\x63"] = {{"i\x98\x86", LemmaSource::Table, ""}};
        i.forms["id\xAB"] = {{"i\x98\x86", LemmaSource::Dictionary, "imperative"}};
        i.forms["syn"] = {{"syn", LemmaSource::Dictionary, ""}};
        i.forms["syna"] = {{"syn", LemmaSource::Dictionary, ""}};
        i.forms["zzz"] = {};
        return i;
    }();
    return index;
}

FormsQuery queryOf(const std::string& phrase) {
    // Static, so the index is serialized once and the text outlives every query made from the view
    // over it.
    static const std::string text = formsIndexText(sampleIndex());
    std::string error;
    // Initialized by the first call alone, so only that call can put a message in error.
    static const std::optional<FormsIndexView> view = viewFormsIndex(text, error);
    EXPECT_TRUE(view) << error;
    return makeFormsQuery(*view, phrase);
}

// Picks the forms whose homograph flag is set; homograph runs parallel to forms, index for index.
Strings marked(const QueryWord& word) {
    Strings forms;
    for (std::size_t i = 0; i < word.forms.size(); ++i)
        if (word.homograph[i]) forms.push_back(word.forms[i]);
    return forms;
}

TEST(FormsQuery, EachWordStandsForTheFormsOfItsLemmas) {
    // Expected forms stand in unsigned byte order, not in the order sampleIndex adds them: \xA5
    // before \xA9, and below "rzekli" before "rzek\x88", since l is 0x6C.
    const Strings wiara = {"wiara", "wiary", "wiar\xA5", "wiar\xA9", "wierze"};
    struct Case {
        const char* name;
        std::string typed;
        bool known;
        Strings lemmas, forms, marked, leftOut;
    };
    const Case cases[] = {
        {"a lemma typed", "wiara", true, {"wiara"}, wiara, {}, {}},
        {"a form typed stands for its lemma, capitals aside", "WIAR\xA8", true, {"wiara"}, wiara, {}, {}},
        {"a noun that is also a verb's form is marked", "rzecz", true, {"rzecz"}, {"rzecz", "rzeczy"}, {"rzecz"}, {}},
        {"the verb leaves the imperative out", "Rzek\x88", true, {"rzec"}, {"rzekli", "rzek\x88"}, {}, {"rzecz"}},
        {"a lemma that is no form of the text", "i\x98\x86", true, {"i\x98\x86"}, {"idzie", "id\xA5\x63"}, {},
         {"id\xAB"}},
        {"a left-out form typed is searched, with the lemma of its one reading", "id\xAB", true, {"i\x98\x86"},
         {"idzie", "id\xA5\x63", "id\xAB"}, {}, {}},
        {"a form without a lemma is searched as itself", "Zzz", false, {}, {"zzz"}, {}, {}},
        {"a word the index does not know is searched as itself", "Xyz", false, {}, {"xyz"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FormsQuery query = queryOf(c.typed);
        // ASSERT rather than EXPECT, because words[0] is read next.
        ASSERT_EQ(query.words.size(), 1u);
        const QueryWord& word = query.words[0];
        // typed keeps the capitals as entered, while lemmas and forms are lower case.
        EXPECT_EQ(word.typed, c.typed);
        EXPECT_EQ(word.known, c.known);
        EXPECT_EQ(word.lemmas, c.lemmas);
        EXPECT_EQ(word.forms, c.forms);
        EXPECT_EQ(marked(word), c.marked);
        EXPECT_EQ(word.leftOut, c.leftOut);
        for (std::size_t i = 0; i < word.forms.size(); ++i) EXPECT_EQ(formIndex(word, word.forms[i]), int(i));
        // A mere prefix of wiary is not found: formIndex matches whole forms.
        EXPECT_EQ(formIndex(word, "wiar"), -1);
    }
}

TEST(FormsQuery, TheHeaderNamesTheFormsOfEachWord) {
    EXPECT_EQ(formsHeader(queryOf("wiar\xA9")), "wiar\xA9 (wiara, wiary, wiar\xA5, wiar\xA9, wierze)");
    // Only letters make words: punctuation and digits between them go.
    const FormsQuery two = queryOf("Syn, 2 wiary!");
    ASSERT_EQ(two.words.size(), 2u);
    EXPECT_EQ(two.words[0].typed, "Syn");
    // With two words each list gets a lower-case label and "; " parts them; the single word above
    // has no label.
    EXPECT_EQ(formsHeader(two), "Syn, 2 wiary! (syn: syn, syna; wiary: wiara, wiary, wiar\xA5, wiar\xA9, wierze)");
    const FormsQuery none = queryOf("12 ?");
    EXPECT_TRUE(none.words.empty());
    EXPECT_EQ(formsHeader(none), "12 ? ()");
}

}  // namespace
